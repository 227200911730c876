/*
 * Lets the user build filter conditions in rows, each a field, a comparison and a value, and
 * remembers them in the host's configuration file. Choosing a field drives the rest of its row:
 * the field's type decides which comparisons are offered and which of the three value editors is
 * visible. Showing the dialog restores the saved rows, and OK writes rows 1 to RowCount back under
 * the same keys. The field entries and FieldTypes have to be filled before the dialog is shown,
 * because restoring looks the saved names up among them.
 */
#include "BaseListFrame_Select.h"
#include "ui_BaseListFrame_Select.h"

#include "qnPubUtils.h"
#include "widgets/CurrencyEdit.h"

#include <qnlib/Application.h>
#include <qnlib/Qncalendar.h>
#include <qnlib/Qnctrls.h>
#include <qnlib/Qndateutils.h>
#include <qnlib/Qniniutils.h>

#include <QDateEdit>
#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const QString kSection = QStringLiteral("LastSelect");
// The dialog's heights are those of a window with its frame; the client area is that much smaller.
constexpr int kFrameAllowance = 30;
constexpr int kClientWidth = 397;
constexpr int kRowStep = 30;

struct ConditionEntry
{
    const char *text;
    const char *code;
};
// Both tables need the blank entry at index 0 and "等于" at index 1, since SetupConditionRow selects
// index 1 whichever table it used. The codes, not the titles, are what RowCondition returns and
// the configuration file keeps.
const ConditionEntry kTextConditions[] = {{"", "99"},      {"等于", "0"}, {"不等于", "1"}, {"开头是", "2"},
                                          {"结尾是", "3"}, {"包含", "4"}, {"不包含", "5"}};
const ConditionEntry kOrderConditions[] = {
    {"", "99"}, {"等于", "0"}, {"不等于", "1"}, {"大于", "6"}, {"小于", "7"}};

// Without an existing file the dialog neither restores nor saves, so it does not create one.
bool configFileExists()
{
    const QString file = qnlib::IniFilename();
    return !file.isEmpty() && QFileInfo(file).isFile();
}

// Tries the C locale first because plainNumber writes saved values that way: "12.5" reads back as
// 12.5 even where the user's decimal sign is a comma. Text that neither locale can read gives 0.
double numberOf(const QString &text)
{
    bool ok = false;
    double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok) v = QLocale().toDouble(text.trimmed(), &ok);
    return ok ? v : 0;
}
} // namespace

TSelectForm::TSelectForm(QWidget *parent) : TBaseDialogForm(parent), ui(new Ui::TSelectForm)
{
    setObjectName(QStringLiteral("SelectForm"));
    setWindowTitle(QStringLiteral("筛选条件设置"));
    PanelMiddle = new QFrame(PanelClient);
    ui->setupUi(PanelMiddle);
    auto *client = new QVBoxLayout(PanelClient);
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(PanelMiddle);
    ToolButton1 = ui->ToolButton1;
    // Widget names count rows from 1 and the arrays from 0, so zd1 goes to m_zd[0]. The lookup
    // needs setupUi to have run, and the form must hold a dEdit for each row up to MaxRows, as its
    // date editor is used at once.
    for (int n = 1; n <= MaxRows; ++n) {
        const size_t i = size_t(n - 1);
        m_zd[i] = PanelMiddle->findChild<qnlib::TqnComboBoxValue *>(QStringLiteral("zd%1").arg(n));
        m_tj[i] = PanelMiddle->findChild<qnlib::TqnComboBoxValue *>(QStringLiteral("tj%1").arg(n));
        m_edit[i] = PanelMiddle->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(n));
        m_cEdit[i] = PanelMiddle->findChild<CurrencyEdit *>(QStringLiteral("cEdit%1").arg(n));
        m_dEdit[i] = PanelMiddle->findChild<qnlib::TqnfDateTimePicker *>(QStringLiteral("dEdit%1").arg(n));
        QDateEdit *date = m_dEdit[i]->dateEdit();
        date->setCalendarPopup(true);
        date->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
        connect(m_zd[i], &QComboBox::currentIndexChanged, this,
                [this, n] { SetupConditionRow(QString::number(n)); }); // zd<n>Change
        // A field typed as an entry's title selects that entry, so the row is set up for the
        // field the find will read (a text that is no title leaves the row as it is).
        connect(m_zd[i], &QComboBox::editTextChanged, this, [box = m_zd[i]](const QString &text) {
            // Selecting an entry also changes the edit text. Stopping here when the text already
            // belongs to the current entry keeps a second entry with the same title from being
            // swapped for the first one findText meets.
            const int current = box->currentIndex();
            if (current >= 0 && box->itemText(current) == text) return;
            const int k = box->findText(text, Qt::MatchExactly);
            if (k >= 0) box->setCurrentIndex(k);
        });
    }
    for (QWidget *w : PanelMiddle->findChildren<QWidget *>())
        w->setFont(dialogFont(12));
    // OK at 186 and Cancel at 290 in the 397-pixel foot.
    if (QLayout *foot = PanelFoot->layout()) foot->setContentsMargins(0, 8, 22, 8);
    BBtnOK->setDefault(false);
    connect(BBtnOK, &QPushButton::clicked, this, &TSelectForm::BBtnOKClick);
    connect(ToolButton1, &QPushButton::clicked, this, &TSelectForm::ToolButton1Click);
    setClientSize(kClientWidth, 223 - kFrameAllowance);
    FormCreate();
}

TSelectForm::~TSelectForm()
{
    delete ui;
}

void TSelectForm::FormCreate()
{
    TBaseDialogForm::FormCreate();
    PanelHead->hide();
    RowCount = 1;
    setClientSize(kClientWidth, 150 - kFrameAllowance);
}

// An editable box can show text that differs from its current entry, so the shown text decides: it
// must equal an entry's title, otherwise the result is -1. A box that is not editable simply gives
// its current index.
int TSelectForm::SelectedEntry(const qnlib::TqnComboBoxValue *box)
{
    if (!box) return -1;
    const int current = box->currentIndex();
    if (!box->isEditable() || (current >= 0 && box->itemText(current) == box->currentText())) return current;
    return box->findText(box->currentText(), Qt::MatchExactly);
}

QString TSelectForm::RowType(int n) const
{
    // FieldTypes runs parallel to the entries of the field box, so both must be filled in the same
    // order. No selection, or an entry beyond the list, gives an empty type.
    const int k = SelectedEntry(zd(n));
    return k >= 0 && k < FieldTypes.size() ? FieldTypes.at(k) : QString();
}

QString TSelectForm::RowCondition(int n) const
{
    const int k = SelectedEntry(tj(n));
    return k >= 0 ? tj(n)->ValueAt(k) : QString();
}

QString TSelectForm::plainNumber(double value)
{
    // Zero is handled apart so that -0.0 does not come out as "-0". Other values are written
    // without exponent or grouping, in the fewest digits that read back the same.
    if (value == 0) return QStringLiteral("0");
    return QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
}

QString TSelectForm::RowValue(int n) const
{
    const QString type = RowType(n);
    if (type == QLatin1String("number")) return plainNumber(cEdit(n)->value());
    // An unchecked date yields an empty string instead of the date still held by the editor.
    if (type == QLatin1String("date"))
        return dEdit(n)->Checked() ? dEdit(n)->DateTime().date().toString(Qt::ISODate) : QString();
    return Edit(n)->text();
}

void TSelectForm::SetupConditionRow(const QString &RowNo)
{
    bool ok = false;
    const int n = RowNo.toInt(&ok);
    if (!ok || n < 1 || n > MaxRows) return;
    const QString type = RowType(n);
    if (type.isEmpty()) return; // no field selected: the row stays as it is
    qnlib::TqnComboBoxValue *box = tj(n);
    // The old comparisons go first, because the previous field may have been of another type. This
    // also drops the row's chosen comparison, and a date row is reset to the account date, so
    // callers restoring a row must set both afterwards.
    box->ClearItems();
    const bool text = type == QLatin1String("string");
    auto fill = [box](const auto &entries) {
        for (const ConditionEntry &e : entries)
            box->AddItemValue(QString::fromUtf8(e.text), QString::fromLatin1(e.code));
    };
    if (text)
        fill(kTextConditions);
    else
        fill(kOrderConditions);
    box->setCurrentIndex(1); // "等于"
    Edit(n)->setVisible(text);
    cEdit(n)->setVisible(type == QLatin1String("number"));
    const bool date = type == QLatin1String("date");
    dEdit(n)->setVisible(date);
    if (date) {
        dEdit(n)->SetDateTime(qnPubUtils::GetAccountDate());
        dEdit(n)->SetShowCheckbox(true);
        dEdit(n)->SetChecked(true);
    }
}

// Shows the plain text editor whatever the field's type. SetupConditionRow has to follow to swap
// in the right editor; if the row has no type yet, the text editor stays.
void TSelectForm::showRow(int n)
{
    zd(n)->show();
    tj(n)->show();
    Edit(n)->show();
}

void TSelectForm::grow()
{
    setClientSize(kClientWidth, height() + kRowStep);
    // Moving up by half the added height keeps the middle in place: a top of 400 and height of 120
    // become 385 and 150, both centred on 460.
    move(x(), y() - kRowStep / 2);
}

void TSelectForm::ToolButton1Click()
{
    if (RowCount >= MaxRows) return;
    ++RowCount;
    showRow(RowCount);
    SetupConditionRow(QString::number(RowCount));
    grow();
    if (RowCount >= MaxRows) ToolButton1->setEnabled(false);
}

void TSelectForm::centreOnScreen()
{
    QWidget *main = qnlib::Application::instance() ? qnlib::Application::instance()->mainWindow() : nullptr;
    QScreen *s = main && main->isVisible() ? main->screen() : screen();
    if (!s) return;
    // The frame is centred, title bar included, because move() places the frame and not the client
    // area.
    QRect r = frameGeometry();
    r.moveCenter(s->geometry().center());
    move(r.topLeft());
}

void TSelectForm::FormShow()
{
    TBaseDialogForm::FormShow();
    // Unlike the other dialogs, the filter dialog stands in the middle of the screen; the rows
    // restored below grow it around that middle.
    centreOnScreen();
    if (!configFileExists()) return;
    qnlib::TqnIniFile ini(qnlib::IniFilename());
    const int count = ini.ReadInteger(kSection, QStringLiteral("iCount"), 0);
    QStringList values;
    for (int i = 0; i < zd(1)->count(); ++i)
        values << zd(1)->ValueAt(i);
    // Commas around the list and around the sought name make only full names match: with
    // ",FullName," offered, a saved "Name" is not found.
    const QString offered = QLatin1Char(',') + values.join(QLatin1Char(',')) + QLatin1Char(',');
    int next = 1;
    for (int q = 1; q <= count; ++q) {
        const QString name = ini.ReadString(kSection, QStringLiteral("FieldName%1").arg(q));
        // Fields no longer offered are skipped without leaving a gap. q counts saved rows and next
        // counts dialog rows, so if the second of three saved rows is dropped, the third goes into
        // row 2.
        if (name.isEmpty() || !offered.contains(QLatin1Char(',') + name + QLatin1Char(','))) continue;
        if (next > MaxRows) break;
        const int row = next++;
        RowCount = row;
        showRow(row);
        zd(row)->SetValue(name);
        // Must come before the comparison and value are restored, as it refills the comparisons
        // and picks the editor. The direct call also covers a field that was already selected,
        // where no index change is signalled.
        SetupConditionRow(QString::number(row));
        tj(row)->SetValue(ini.ReadString(kSection, QStringLiteral("FieldTJ%1").arg(q), QStringLiteral("0")));
        const QString value = ini.ReadString(kSection, QStringLiteral("FieldValue%1").arg(q));
        // isVisibleTo asks whether the editor would show once the dialog does, so it works even
        // while the dialog itself is still hidden.
        if (Edit(row)->isVisibleTo(this))
            Edit(row)->setText(value);
        else if (cEdit(row)->isVisibleTo(this))
            cEdit(row)->setValue(numberOf(value));
        else if (dEdit(row)->isVisibleTo(this))
            dEdit(row)->SetDateTime(qnlib::qnStrToDateTime(value, dEdit(row)->DateTime()));
        grow();
    }
    if (RowCount >= MaxRows) ToolButton1->setEnabled(false);
}

void TSelectForm::BBtnOKClick()
{
    if (configFileExists()) {
        qnlib::TqnIniFile ini(qnlib::IniFilename());
        // Rows saved earlier beyond the new count stay in the file, but iCount keeps FormShow from
        // reading them.
        ini.WriteInteger(kSection, QStringLiteral("iCount"), RowCount);
        for (int a = 1; a <= RowCount; ++a) {
            ini.WriteString(kSection, QStringLiteral("FieldName%1").arg(a),
                            zd(a)->ValueAt(SelectedEntry(zd(a))));
            ini.WriteString(kSection, QStringLiteral("FieldTJ%1").arg(a), RowCondition(a));
            QString value;
            if (Edit(a)->isVisibleTo(this))
                value = Edit(a)->text();
            else if (cEdit(a)->isVisibleTo(this))
                value = plainNumber(cEdit(a)->value());
            else if (dEdit(a)->isVisibleTo(this))
                value = qnlib::qnDateToStr(dEdit(a)->DateTime());
            ini.WriteString(kSection, QStringLiteral("FieldValue%1").arg(a), value);
        }
        ini.UpdateFile();
    }
    // The filter is accepted with or without a configuration file; saving only serves the next
    // time the dialog opens.
    accept();
}
