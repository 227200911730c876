/*
 * Shows the account attributes of a book in a list whose check images mark the codes an entry
 * applies to, and sends the marked codes back as one quoted list. EditZZGSAccProp loads the market
 * table first, because FillAttributes needs it to turn market codes into names, then the rows,
 * then the existing links. FSelCodes is the single record of what is marked: the list asks for its
 * images through AccQnViewGetImageIndex, a click changes the set through ToggleItem, and CodeList
 * writes it out after OK. The search field and its type box move the selection and leave the marks
 * alone.
 */
#include "Tool_ZZGS_AccProp.h"
#include "ui_Tool_ZZGS_AccProp.h"

#include "Tool_ZZGS_Items_p.h"
#include "Tool_ZZGS_PickerButtons.h"
#include "framework/WindowFont.h"
#include "widgets/ReportListView.h"

#include "data/Recordset.h"

#include <qnfa/Dllinterface.h>
#include <qnlib/Application.h>
#include <qnlib/HostHooks.h>
#include <qnlib/Qnctrls.h>
#include <qnlib/Qnwinutils.h>

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>

using namespace zzgsitems;

namespace {

constexpr int kClientWidth = 717, kClientHeight = 430;

// The two check images: an empty box, and the box with a tick.
QPixmap checkImage(bool marked)
{
    QPixmap pm(15, 15);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0x1C, 0x51, 0x80), 1));
    p.setBrush(QColor(0xFF, 0xFF, 0xFF));
    // The half coordinates centre the one-pixel pen on whole pixels, so the antialiased frame
    // stays sharp: the left edge at 1.5 fills column 1, the right edge at 13.5 fills column 13,
    // and columns 0 and 14 stay transparent.
    p.drawRect(QRectF(1.5, 1.5, 12, 12));
    if (marked) {
        QPen tick(QColor(0x21, 0xA1, 0x21), 2.2);
        tick.setCapStyle(Qt::RoundCap);
        tick.setJoinStyle(Qt::RoundJoin);
        p.setPen(tick);
        p.setBrush(Qt::NoBrush);
        const QPointF points[] = {{4.0, 7.5}, {6.5, 10.5}, {11.5, 4.5}};
        p.drawPolyline(points, 3);
    }
    return pm;
}

// The market's name for a market code: none for no market ("" or "0"), "其它" for a code the
// market table does not know.
QString marketName(const QStringList &markets, const QString &code)
{
    if (code.isEmpty() || code == QLatin1String("0")) return {};
    for (const QString &entry : markets) {
        // The entry is split at its first equals sign and the whole code is compared. With "3=ABC"
        // the sign is at 1, so code "3" matches and gives "ABC", while code "33" does not match.
        // An entry without the sign is passed over.
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(entry).left(eq) == code) return entry.mid(eq + 1);
    }
    return QStringLiteral("其它");
}

QFont pickerFont()
{
    QFont f = windowFont(11);
    // The Latin family is put in front and the families of windowFont stay behind it, so Qt can
    // fall back to those for characters the first one lacks, such as the Chinese texts.
    f.setFamilies(QStringList{fontFamily("MS Sans Serif")} + f.families());
    return f;
}

} // namespace

TZZGSAccPropForm::TZZGSAccPropForm(QWidget *parent) : QDialog(parent), ui(new Ui::TZZGSAccPropForm)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("ZZGSAccPropForm"));
    setFont(pickerFont());
    AccQnView = ui->AccQnView;
    RzDialogButtons1 = ui->RzDialogButtons1;

    AccQnView->setColumns({{QStringLiteral("科目属性代码"), 128},
                           {QStringLiteral("科目属性名称"), 256},
                           {QStringLiteral("市场类别"), 64},
                           {QStringLiteral("证券类别"), 64},
                           {QStringLiteral("证券类别明细1"), 96},
                           {QStringLiteral("证券类别明细2"), 88}});
    // The order of the two adds fixes the indexes that AccQnViewGetImageIndex returns.
    ImageList1.add(checkImage(false));
    ImageList1.add(checkImage(true));
    AccQnView->setSmallImages(&ImageList1);
    AccQnView->setIconSize(ImageList1.size());
    // The rows do not store an image index; the list asks for it by this callback. A change of
    // mark therefore needs a change of FSelCodes and a redraw of the row, nothing else.
    AccQnView->setOnGetImageIndex([this](int item) { return AccQnViewGetImageIndex(item); });
    connect(AccQnView, &ReportListView::mouseUp, this, &TZZGSAccPropForm::AccQnViewMouseUp);

    // "确定" and "取消"; OK is not the default button (Enter belongs to the search field).
    zzgsitems::setUpPickerButtons(RzDialogButtons1, this);
    for (QPushButton *b : {RzDialogButtons1->button(QDialogButtonBox::Ok),
                           RzDialogButtons1->button(QDialogButtonBox::Cancel)}) {
        b->setToolTip(b->text());
        b->setStyleSheet(QStringLiteral( // button colour 15791348, frame colour 7617536, hot tracking
            "QPushButton { background: #F4F4F0; border: 1px solid #003C74; padding: 3px 14px; }"
            "QPushButton:hover { background: #FFFFFF; }"));
    }

    // The search field and its type sit on the button bar at its left edge.
    edtCodePos = new QLineEdit(RzDialogButtons1);
    edtCodePos->setObjectName(QStringLiteral("edtCodePos"));
    edtCodePos->setGeometry(0, 7, 121, 21);
    edtCodePos->setMaxLength(64);
    edtCodePos->setToolTip(QStringLiteral("按回车键定位"));
    // The filter sees the keys of the field before the field does, which lets eventFilter keep
    // Enter for the search.
    edtCodePos->installEventFilter(this);
    cbbPosType = new qnlib::TqnComboBoxValue(RzDialogButtons1);
    cbbPosType->setObjectName(QStringLiteral("cbbPosType"));
    cbbPosType->setGeometry(121, 7, 99, 21);
    cbbPosType->setEditable(false); // a drop-down list: the two search types are chosen, never typed
    cbbPosType->setMaxVisibleItems(16);
    cbbPosType->AddItemValue(QStringLiteral("科目属性代码"), QStringLiteral("1"));
    cbbPosType->AddItemValue(QStringLiteral("科目属性名称"), QStringLiteral("2"));
    // Set before the signal is connected, so setting up the box does not start a search.
    cbbPosType->setCurrentIndex(0);
    connect(cbbPosType, &QComboBox::currentIndexChanged, this, [this](int) { cbbPosTypeChange(); });

    if (layout()) layout()->activate();
    // A dialog border: the picker keeps its size and has no help button.
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    FormCreate();
}

TZZGSAccPropForm::~TZZGSAccPropForm()
{
    FormDestroy();
    delete ui;
}

void TZZGSAccPropForm::FormCreate()
{
    FSelCodes.clear();
}

void TZZGSAccPropForm::FormDestroy()
{
    FSelCodes.clear();
}

void TZZGSAccPropForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event from the window system, such as a restore, does not centre the picker again.
    if (event->spontaneous()) return;
    QWidget *main = qnlib::Application::instance() ? qnlib::Application::instance()->mainWindow() : nullptr;
    if (main && main->isVisible()) move(main->geometry().center() - rect().center());
}

bool TZZGSAccPropForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtCodePos && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        edtCodePosKeyDown(key);
        // Stopping Enter here keeps it from the field and from the dialog, which would otherwise
        // treat it as a press of a default button. Other keys were marked as ignored by
        // edtCodePosKeyDown and go on to the field.
        if (key->isAccepted() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TZZGSAccPropForm::FillAttributes(const QVariant &properties, const QStringList &markets)
{
    qnfa::Recordset rs;
    if (!ServiceAnswer::read(QStringLiteral("Account_QN_Propertys"), properties, QStringLiteral("获取QN科目属性"), rs,
                             {QStringLiteral("vc_sxdm"), QStringLiteral("vc_name_qn")}))
        return;
    // The order matches the use of f[0] to f[5] below. The first two names are required by the
    // read above; the other four may be missing, in which case their index is negative and the
    // cell stays empty.
    const char *names[] = {"vc_sxdm", "vc_name_qn", "l_sclb", "l_zqlb", "L_ZQLBMX1", "L_ZQLBMX2"};
    int f[6];
    for (int i = 0; i < 6; ++i)
        f[i] = rs.fieldIndex(QString::fromLatin1(names[i]));
    auto cell = [&rs](int row, int field) { return field < 0 ? QString() : rs.text(row, field); };
    QList<QStringList> rows;
    rows.reserve(rs.rowCount());
    // The cells follow the column order set in the constructor. The code comes first and serves as
    // the row's caption, by which marks are looked up; the name is sub-item 0, which LocateItem
    // searches.
    for (int row = 0; row < rs.rowCount(); ++row)
        rows.append({cell(row, f[0]), cell(row, f[1]), marketName(markets, cell(row, f[2])), cell(row, f[3]),
                     cell(row, f[4]), cell(row, f[5])});
    AccQnView->setItems(std::move(rows));
}

int TZZGSAccPropForm::AccQnViewGetImageIndex(int item) const
{
    // Marks are looked up by code and not by row number, so rows with the same code show the same
    // image.
    return FSelCodes.contains(AccQnView->caption(item)) ? 1 : 0;
}

void TZZGSAccPropForm::ToggleItem(int item)
{
    if (item < 0 || item >= AccQnView->count()) return;
    const QString code = AccQnView->caption(item);
    // A newly marked code goes to the end of the list. Unmarking and marking again thus moves it:
    // with A, B, C marked, two toggles of A leave B, C, A.
    const qsizetype at = FSelCodes.indexOf(code);
    if (at < 0)
        FSelCodes.append(code);
    else
        FSelCodes.removeAt(at);
    // The callback is asked again for this row, which brings up the other image.
    AccQnView->updateItem(item);
}

void TZZGSAccPropForm::AccQnViewMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers, const QPoint &pos)
{
    if (Button != Qt::LeftButton || !AccQnView->smallImages()) return;
    const int item = AccQnView->itemAt(pos);
    // A click counts only on the check image itself; elsewhere in the row it changes no mark.
    if (item >= 0 && AccQnView->iconRect(item).contains(pos)) ToggleItem(item);
}

void TZZGSAccPropForm::edtCodePosKeyDown(QKeyEvent *event)
{
    // Return is the key of the main block, Enter that of the number pad. Accepting or ignoring the
    // event tells eventFilter whether the key was used.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        LocateItem();
        event->accept();
    } else {
        event->ignore();
    }
}

void TZZGSAccPropForm::cbbPosTypeChange()
{
    // Repeats the search for the text already typed under the newly chosen type; with an empty
    // field nothing happens.
    LocateItem();
}

void TZZGSAccPropForm::LocateItem()
{
    const QString text = edtCodePos->text();
    if (text.isEmpty()) return;
    const bool byCode = cbbPosType->Value() == QLatin1String("1");
    // The search starts at the first row each time, so pressing Enter again with the same text
    // finds the same row.
    for (int item = 0; item < AccQnView->count(); ++item) {
        // Codes are matched from their beginning, names anywhere: by code "11" finds "1102" but
        // not "2011". Both tests respect case. Without a match the selection stays as it was.
        const bool match = byCode ? AccQnView->caption(item).startsWith(text, Qt::CaseSensitive)
                                  : AccQnView->subItem(item, 0).contains(text, Qt::CaseSensitive);
        if (!match) continue;
        AccQnView->setSelected(item);
        AccQnView->scrollToItem(item);
        AccQnView->setFocus();
        return;
    }
}

QString TZZGSAccPropForm::CodeList() const
{
    QStringList quoted;
    quoted.reserve(FSelCodes.size());
    // Codes A1 and B'2 give 'A1','B''2', and an empty set gives an empty string. Each code is
    // copied first because replace() changes the string it is called on.
    for (const QString &code : FSelCodes)
        quoted << QLatin1Char('\'') + QString(code).replace(QLatin1Char('\''), QLatin1String("''")) +
                      QLatin1Char('\'');
    return quoted.join(QLatin1Char(','));
}

namespace {

// The market table from Market_List_Enum2 (fields 0 and 1 by position). False after a message when
// the host refused with a text; an empty refusal leaves the table empty.
bool loadMarkets(QStringList &markets)
{
    QVariant result;
    QString error;
    if (qnfa::BussinessMethod(qnfa::toAnsi(QStringLiteral("Market_List_Enum2")), QByteArray(), result,
                              error) < 0) {
        if (error.isEmpty()) return true;
        showServiceError(error, QStringLiteral("获取市场定义列表"));
        return false;
    }
    qnfa::Recordset rs;
    // An answer that cannot be read, or has fewer than two fields, also leaves the table empty and
    // counts as success. marketName then gives "其它" for codes other than "" and "0".
    if (!qnfa::XmlToRecordSet(result, rs) || rs.fieldCount() < 2) return true;
    for (int row = 0; row < rs.rowCount(); ++row)
        markets << rs.text(row, 0) + QLatin1Char('=') + rs.text(row, 1);
    return true;
}

} // namespace

bool EditZZGSAccProp(int FundID, int ItemID, int Hh)
{
    TZZGSAccPropForm dialog;
    QStringList markets;
    if (!loadMarkets(markets)) return false;

    QVariant result;
    QString error;
    if (callService(QStringLiteral("Account_QN_Propertys"),
                    QStringLiteral("<Param FundID=\"%1\"/>").arg(FundID), result, error) < 0) {
        // A refusal without a text does not end the call: the picker goes on with an empty list.
        if (!error.isEmpty()) {
            showServiceError(error, QStringLiteral("获取QN科目属性"));
            return false;
        }
    } else {
        dialog.FillAttributes(result, markets);
    }

    // The links already made; without them the dialog opens with nothing marked. An answer that is
    // no list of links is told and the dialog not shown: its OK would replace the links with none.
    const QString linksParam =
        QStringLiteral("<Param FundID=\"%1\" ItemID=\"%2\" Hh =\"%3\"/>").arg(FundID).arg(ItemID).arg(Hh);
    if (callService(QStringLiteral("Account_QN_ZZGS_Links2"), linksParam, result, error) >= 0) {
        qnfa::Recordset links;
        const ServiceAnswer::Outcome read =
            ServiceAnswer::check(QStringLiteral("Account_QN_ZZGS_Links2"), result, {QStringLiteral("vc_sxdm")}, links,
                                 &error);
        if (read == ServiceAnswer::Outcome::Bad) {
            showServiceError(error, QStringLiteral("获取转账公式分录的关联科目属性"));
            return false;
        }
        if (read == ServiceAnswer::Outcome::Read) {
            const int f = links.fieldIndex(QStringLiteral("vc_sxdm"));
            for (int row = 0; f >= 0 && row < links.rowCount(); ++row) {
                const QString code = links.text(row, f);
                // FSelCodes has to hold a code once only. ToggleItem removes a single occurrence,
                // so a repeated code would still show as marked after a click to unmark it.
                if (!dialog.FSelCodes.contains(code)) dialog.FSelCodes.append(code);
            }
        }
    }

    if (qnlib::showModal(dialog) != QDialog::Accepted) return false;
    // The code list is put in last, so a percent sign in a code cannot be taken for a place marker
    // by a later arg().
    const QString param = QStringLiteral("<Param FundID=\"%1\" ItemID=\"%2\" Hh=\"%3\" qn_code=\"%4\"/>")
                              .arg(FundID)
                              .arg(ItemID)
                              .arg(Hh)
                              .arg(qnfa::xmlAttrEscapeKeepApostrophe(dialog.CodeList()));
    // Unlike the picker for auxiliary items, this one is not shown again after a refusal; the
    // message ends it and the marks are dropped.
    if (callService(QStringLiteral("Account_QN_ZZGS_UpdateLinks"), param, result, error) >= 0) return true;
    showServiceError(error, QStringLiteral("更新转账公式"));
    return false;
}
