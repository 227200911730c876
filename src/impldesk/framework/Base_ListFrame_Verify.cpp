// Verification: the review-state and user columns and the visibility of the three review actions.
#include "Base_ListFrame.h"

#include "qnPubUtils.h"

#include <QAction>

namespace {
const QString kState = QStringLiteral("state");
const QString kModifiedBy = QStringLiteral("VC_LLR");
const QString kVerifiedBy = QStringLiteral("VC_FHR");
const QString kUsers = QStringLiteral("用户列表");
} // namespace

void TBaseListFrame::SetVerifyEnabled(bool value)
{
    // Verification cannot be switched on while no mode is set; switching it off needs none.
    if (value == m_verifyEnabled || (value && !m_verifyModes)) return;
    m_verifyEnabled = value;
    if (value) {
        // The state column goes after the check boxes in multi-selection, otherwise after a shown
        // serial number column, otherwise first.
        int position = 0;
        if (GetMultiSelect()) {
            if (DBGridColumnEh *c = FindColumn(QStringLiteral("_Select"), false)) position = c->index() + 1;
        } else if (m_showSerialNO) {
            if (DBGridColumnEh *c = FindColumn(QStringLiteral("_SerialNO"), false)) position = c->index() + 1;
        }
        DBGridColumnEh *state = FindColumn(kState, true);
        ApplyColumnLayout(state, QStringLiteral("Width=30;Title=状态;align=center;Index=%1").arg(position));
        // Keys and texts pair up by position, so both lists must keep the same length and order:
        // state 2 shows as 新增.
        state->setKeyList(QStringLiteral("0,1,2,3,4,5").split(QLatin1Char(',')));
        state->setPickList(QStringLiteral("未复核,复核,新增,修改,删除,作废").split(QLatin1Char(',')));
        // One dictionary read serves both user columns, which show names for the stored codes.
        QStringList codes, names;
        qnPubUtils::FillDictionaryToItems(kUsers, &codes, &names);
        const std::pair<const QString *, const char *> users[] = {{&kModifiedBy, "Width=60;Title=修改人"},
                                                                  {&kVerifiedBy, "Width=60;Title=复核人"}};
        for (const auto &[field, layout] : users) {
            DBGridColumnEh *c = FindColumn(*field, true);
            ApplyColumnLayout(c, QString::fromUtf8(layout));
            c->setKeyList(codes);
            c->setPickList(names);
        }
        // Must stay balanced with the -1 below, or the frozen count would drift with each switch.
        ChangeFrozenCols(1);
    } else {
        for (const QString &field : {kState, kModifiedBy, kVerifiedBy})
            if (DBGridColumnEh *c = FindColumn(field, false)) DBGridEh1->removeColumn(c);
        ChangeFrozenCols(-1);
    }
    // The verify action follows the switch alone; the other two also need their mode flag.
    acVerify->setVisible(value);
    acUndo->setVisible(value && m_verifyModes.testFlag(vmUndo));
    acUnVerify->setVisible(value && m_verifyModes.testFlag(vmUnVerify));
}

void TBaseListFrame::SetVerifyModes(TVerifyModes value)
{
    // Modes change only while verification is on.
    if (!m_verifyEnabled || value == m_verifyModes) return;
    m_verifyModes = value;
    // Clearing the last mode switches verification off, which removes the columns and hides all
    // three actions.
    if (!value) {
        SetVerifyEnabled(false);
        return;
    }
    // The verify action needs no update here, since it is already visible while verification is
    // on.
    acUndo->setVisible(value.testFlag(vmUndo));
    acUnVerify->setVisible(value.testFlag(vmUnVerify));
}
