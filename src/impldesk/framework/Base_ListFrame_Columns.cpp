// Column layout strings, the serial-number column, title sorting and the column-visibility menu.
#include "Base_ListFrame.h"

#include "data/DataSet.h"
#include "data/DataSource.h"
#include "widgets/PopupMenu.h"

#include <qnlib/Qnstrutils.h>

#include <QAction>
#include <QDebug>
#include <QMenu>

#include <cmath>

namespace {
// Field name under which the serial column is added and looked up again for its removal.
const QString kSerialNO = QStringLiteral("_SerialNO");
// Caption of the top-level menu entry that holds the column list. Showing and hiding both find the
// entry by this text, so they must share it.
const QString kShowEntry = QStringLiteral("显示");

// "TRUE"/"FALSE" or a number (0 false); anything else leaves the setting as it is. "INF" and
// "NAN", which the number parser takes, are words here, not numbers.
bool parseBool(const QString &v, bool current)
{
    // Capitals are enough here because SplitColumnLayout has already upper-cased the values
    // ApplyColumnLayout passes in.
    if (v == QLatin1String("TRUE")) return true;
    if (v == QLatin1String("FALSE")) return false;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? d != 0 : current;
}

// A separator may be a real Qt one or an entry whose text is "-"; both count. A null entry does
// not.
bool isSeparatorEntry(const QAction *a)
{
    return a && (a->isSeparator() || a->text() == QLatin1String("-"));
}

// Turns a caption into the text the user reads, so captions compare equal with or without
// accelerators: "&Open" gives "Open", "A&&B" gives "A&B". A lone "&" at the end is dropped.
QString plainCaption(QString caption)
{
    // Accelerator marks: "&&" stands for "&", a single "&" marks the next letter.
    QString out;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += caption.at(i);
    }
    return out;
}

// Dynamic property on an entry that points to its current MenuClickHolder.
const char kClickHandler[] = "_clickHandlerHolder";

// Holds an entry's click handler so that it can be replaced or cleared.
class MenuClickHolder : public QObject
{
public:
    // The holder is a child of its entry, so it goes when the entry is deleted.
    MenuClickHolder(QAction *entry, TMenuClickHandler handler) : QObject(entry), m_handler(std::move(handler))
    {
        m_conn = QObject::connect(entry, &QAction::triggered, this, [this, entry] {
            if (m_handler) m_handler(entry);
        });
    }
    // Disconnects before m_handler is destroyed; left to the QObject base destructor, the
    // connection would briefly outlive the handler it calls.
    ~MenuClickHolder() override { QObject::disconnect(m_conn); }

private:
    TMenuClickHandler m_handler;
    QMetaObject::Connection m_conn;
};

// Keeps at most one holder per entry. The column menu sets its handlers again at every opening,
// and without deleting the old holder one click would run the handler several times.
void setClickHandler(QAction *entry, TMenuClickHandler handler)
{
    if (auto *old = entry->property(kClickHandler).value<QObject *>()) delete old;
    entry->setProperty(kClickHandler, QVariant());
    if (handler)
        entry->setProperty(kClickHandler,
                           QVariant::fromValue<QObject *>(new MenuClickHolder(entry, std::move(handler))));
}
} // namespace

// ---- columns -------------------------------------------------------------------------------

DBGridColumnEh *TBaseListFrame::FindColumn(const QString &FieldName, bool Create)
{
    if (DBGridColumnEh *c = DBGridEh1->findColumn(FieldName)) return c;
    if (!Create) return nullptr;
    DBGridColumnEh *c = DBGridEh1->addColumn(FieldName);
    c->setTitleAlignment(Qt::AlignCenter);
    return c;
}

// Scans the text once, taking one entry per pass. "Width=30;Title=序号" gives "WIDTH=30" and
// "TITLE=序号".
QStringList TBaseListFrame::SplitColumnLayout(const QString &Layout)
{
    // A NUL character ends the text.
    QString text = Layout.left(Layout.indexOf(QChar(0)));
    // Only a to z are changed, so Chinese text stays as written. Values are changed along with
    // keys: a title given as "Code" arrives as "CODE".
    for (QChar &ch : text)
        if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) ch = QChar(ch.unicode() - 'a' + 'A');
    // One semicolon anywhere, even inside quotes, makes the semicolon the separator and turns
    // commas into ordinary text: "Title=A,B;Width=50" gives "TITLE=A,B" and "WIDTH=50".
    const QChar sep = text.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
    const QChar quote = QLatin1Char('"');
    auto blank = [](QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; };
    QStringList entries;
    const int n = int(text.size());
    int i = 0;
    while (i < n && blank(text.at(i)))
        ++i;
    while (i < n) {
        QString entry;
        // A quote has this meaning only as the first character of an entry, so the whole entry is
        // quoted, key included: "Title=My Name" in quotes stays one entry. Without a closing quote
        // the entry runs to the end of the text.
        if (text.at(i) == quote) {
            ++i;
            while (i < n) {
                if (text.at(i) == quote) {
                    // A doubled quote inside a quoted entry stands for one quote character and
                    // does not close it.
                    if (i + 1 < n && text.at(i + 1) == quote) {
                        entry += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += text.at(i++);
            }
        } else {
            // An unquoted entry ends at a blank as well as at the separator: Title=My Name without
            // quotes splits into "TITLE=MY" and "NAME", and the second has no "=" and is ignored
            // by ApplyColumnLayout.
            const int start = i;
            while (i < n && text.at(i).unicode() > 32 && text.at(i) != sep)
                ++i;
            entry = text.mid(start, i - start);
        }
        entries.append(entry);
        while (i < n && blank(text.at(i)))
            ++i;
        if (i < n && text.at(i) == sep) {
            // A separator as the very last character adds an empty entry: "A," gives "A" and "".
            // Two separators in a row also give an empty entry, through the unquoted branch of the
            // next pass.
            if (i + 1 == n) entries.append(QString());
            do
                ++i;
            while (i < n && blank(text.at(i)));
        }
    }
    return entries;
}

// Applies the entries in the order written. An entry without "=", with an empty value or with an
// unknown key is skipped, so the column keeps what it had.
void TBaseListFrame::ApplyColumnLayout(DBGridColumnEh *Column, const QString &Layout)
{
    if (!Column || Layout.isEmpty()) return;
    for (const QString &entry : SplitColumnLayout(Layout)) {
        // The first "=" splits the entry, so a value may itself contain one.
        const int eq = int(entry.indexOf(QLatin1Char('=')));
        if (eq < 0) continue;
        const QString key = entry.left(eq);
        const QString value = entry.mid(eq + 1).trimmed();
        if (value.isEmpty()) continue;
        bool ok = false;
        if (key == QLatin1String("WIDTH")) {
            const int w = value.toInt(&ok);
            if (ok) Column->setWidth(w);
        } else if (key == QLatin1String("TITLE")) {
            Column->setTitle(value);
        } else if (key == QLatin1String("ALIGNMENT") || key == QLatin1String("ALIGN")) {
            // Looks for the word inside the value, so longer forms such as "TALEFTJUSTIFY" work
            // too. A value with none of the three words changes nothing.
            if (value.contains(QLatin1String("LEFT")))
                Column->setAlignment(Qt::AlignLeft);
            else if (value.contains(QLatin1String("RIGHT")))
                Column->setAlignment(Qt::AlignRight);
            else if (value.contains(QLatin1String("CENTER")))
                Column->setAlignment(Qt::AlignHCenter);
        } else if (key == QLatin1String("WORDWRAP")) {
            Column->setWordWrap(parseBool(value, Column->wordWrap()));
        } else if (key == QLatin1String("CHECKBOX") || key == QLatin1String("CHECKBOXS")) {
            Column->setCheckBox(parseBool(value, Column->checkBox()));
        } else if (key == QLatin1String("AUTOWIDTH")) {
            Column->setAutoWidth(parseBool(value, Column->autoWidth()));
        } else if (key == QLatin1String("INDEX")) {
            const int at = value.toInt(&ok);
            // The column must already belong to a grid, and the position must exist there;
            // otherwise the column stays where it is.
            if (ok && Column->grid() && at >= 0 && at < Column->grid()->columnCount()) Column->setIndex(at);
        }
    }
}

void TBaseListFrame::ChangeFrozenCols(int delta)
{
    // The count is never taken below zero, and a grid without frozen columns is left alone when
    // delta is negative.
    const int now = DBGridEh1->frozenCols();
    if (delta > 0)
        DBGridEh1->setFrozenCols(now + delta);
    else if (now > 0)
        DBGridEh1->setFrozenCols(qMax(0, now + delta));
}

// ---- serial numbers ------------------------------------------------------------------------

void TBaseListFrame::SetbShowSerialNO(bool value)
{
    // Without this check a repeated call would shift the frozen column count a second time.
    if (value == m_showSerialNO) return;
    m_showSerialNO = value;
    FAnchorRecNo = -1;
    if (value) {
        DBGridColumnEh *c = FindColumn(kSerialNO, true);
        // FindColumn has already put the column in the grid, so Index=0 can move it to the front,
        // where the extra frozen column then covers it. The equal minimum and maximum width below
        // fix it at 30.
        ApplyColumnLayout(c, QStringLiteral("Width=30;Title=序号;Index=0"));
        c->setMinWidth(30);
        c->setMaxWidth(30);
        ChangeFrozenCols(1);
        if (DBGridEh1->indicator()) DBGridEh1->setIndicator(false);
        c->setAlignment(Qt::AlignHCenter);
        // The position in the list, which the painting shows and the model reports.
        c->setTextProvider([](int recNo) { return recNo > 0 ? QString::number(recNo) : QString(); });
        // Title-click sorting goes off with the serial column: both the buttons and the connection
        // made by SetSortEnabled are removed.
        DBGridEh1->setTitleButtons(false);
        disconnect(m_titleBtnConn);
    } else {
        if (DBGridColumnEh *c = FindColumn(kSerialNO, false)) DBGridEh1->removeColumn(c);
        ChangeFrozenCols(-1);
    }
}

// ---- sorting -------------------------------------------------------------------------------

void TBaseListFrame::SetSortEnabled(bool value)
{
    if (value == m_sortEnabled) return;
    m_sortEnabled = value;
    // Dropping the old connection first means a title click can reach GridTitleBtnClick just once.
    disconnect(m_titleBtnConn);
    DBGridEh1->setTitleButtons(value);
    if (value)
        m_titleBtnConn =
            connect(DBGridEh1, &DBGridEh::titleBtnClick, this, &TBaseListFrame::GridTitleBtnClick);
}

void TBaseListFrame::GridTitleBtnClick(DBGridColumnEh *Column)
{
    // Columns not backed by a dataset field cannot be sorted.
    if (!Column || Column->fieldIndex() < 0) return;
    // Sorting moves the rows, so a remembered view position would then point at a different row.
    FAnchorRecNo = -1;
    qnfa::DataSet *ds = Column->grid()->dataSet();
    // Key and bookmark are both read before the sort, while the dataset still stands on the user's
    // row.
    const QVariant key = GetCurrentNodeID();
    const qnfa::DataSet::Bookmark mark = ds ? ds->bookmark() : -1;
    SortGridByColumn(Column->grid(), Column->fieldName());
    if (!key.isValid() || !ds) return;
    // The same record again: its bookmark survives the sort (and tells duplicate keys apart);
    // the key is the way back when the record is gone.
    if (!(mark >= 0 && ds->gotoBookmark(mark)))
        ds->locate(FKeyFields.join(QLatin1Char(';')), key, qnfa::DataSet::CaseInsensitive);
}

void SortGridByColumn(DBGridEh *Grid, const QString &FieldName)
{
    if (FieldName.isEmpty() || !Grid || !Grid->dataSource()) return;
    qnfa::DataSet *ds = Grid->dataSet();
    if (!ds || !ds->isOpen()) return;
    // Marker 2 means ascending and 1 descending. With no marker, a click on A sorts ascending and
    // sets 2; a second click turns 2 into 1 and sorts descending; a click on B then finds A's 1
    // and sorts B descending as well. The loop works on a copy, so the columns keep their markers
    // until the dataset accepts the sort.
    bool ascending = true;
    for (DBGridColumnEh *c : Grid->columns()) {
        int marker = c->titleSortMarker();
        if (marker == 0) continue;
        if (c->fieldName().compare(FieldName, Qt::CaseInsensitive) == 0) marker = marker == 2 ? 1 : 2;
        ascending = marker == 2;
    }
    // Texts sort the way the user's language orders them (pinyin under a Chinese locale).
    ds->setSortLocale(QLocale());
    // The name goes in brackets when it is no plain word (an expression column such as
    // "nvl(a, 0)"). A sort the dataset still refuses leaves the rows and the markers as they were,
    // so the markers never claim an order the rows are not in, and is reported as the dataset
    // reports a missing field.
    const QString sort = qnfa::DataSet::quoteSortField(FieldName) +
                         (ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    if (!ds->setSort(sort)) {
        qWarning().noquote() << "DataSet" << ds->objectName() << ": sort" << sort
                             << "refused:" << ds->lastError();
        return;
    }
    // Clearing every other column leaves the next click a single direction to read.
    for (DBGridColumnEh *c : Grid->columns())
        c->setTitleSortMarker(
            c->fieldName().compare(FieldName, Qt::CaseInsensitive) == 0 ? (ascending ? 2 : 1) : 0);
}

// ---- column-visibility menu ----------------------------------------------------------------

void TBaseListFrame::SetColVisibility(bool value)
{
    if (value == m_colVisibility) return;
    m_colVisibility = value;
    QMenu *plain = DBGridEh1->popupMenu();
    auto *menu = qobject_cast<PopupMenu *>(plain);
    if (value) {
        // The tag tells whether this frame's handler is already installed. Saving that handler as
        // the previous one would make GridPopupMenuPopup call itself without end.
        if (menu && menu->onPopupTag() != this) {
            FSavedOnPopup = menu->onPopup();
            FSavedOnPopupMenu = menu;
            menu->setOnPopup([this](QObject *sender) { GridPopupMenuPopup(sender); }, this);
        } else if (plain && !menu) {
            // A plain menu an owner gave the grid: its own handlers stay connected.
            disconnect(m_plainPopupConn);
            m_plainPopupConn =
                connect(plain, &QMenu::aboutToShow, this, [this, plain] { GridPopupMenuPopup(plain); });
        }
        return;
    }
    if (FSavedOnPopupMenu) {
        FSavedOnPopupMenu->setOnPopup(FSavedOnPopup);
        FSavedOnPopupMenu = nullptr;
        FSavedOnPopup = nullptr;
    }
    disconnect(m_plainPopupConn);
    // The entry and the separator above it are hidden, not deleted, so GridPopupMenuPopup can find
    // and show them again.
    if (QAction *show = FindMenuItemPath(DBGridEh1->popupMenu(), kShowEntry, false, {})) {
        show->setVisible(false);
        if (QMenu *m = DBGridEh1->popupMenu()) {
            const QList<QAction *> top = m->actions();
            const int p = int(top.indexOf(show));
            if (p > 0 && isSeparatorEntry(top.at(p - 1))) top.at(p - 1)->setVisible(false);
        }
    }
}

void TBaseListFrame::GridPopupMenuPopup(QObject *Sender)
{
    // The owner's handler runs first, so the column entries are placed in the menu as that handler
    // leaves it.
    if (FSavedOnPopup) FSavedOnPopup(Sender);
    if (!m_colVisibility) return;
    QMenu *menu = DBGridEh1->popupMenu();
    QAction *show = FindMenuItemPath(menu, kShowEntry, true, {});
    if (!show) return;
    show->setVisible(true);
    const QList<QAction *> top = menu->actions();
    const int p = int(top.indexOf(show));
    if (p > 0) {
        // From the second opening on, the separator added below is found here and reused, so
        // separators do not pile up.
        if (isSeparatorEntry(top.at(p - 1))) {
            top.at(p - 1)->setVisible(true);
        } else {
            QAction *sep = new QAction(menu);
            sep->setSeparator(true);
            menu->insertAction(show, sep);
        }
    }
    const QList<DBGridColumnEh *> cols = DBGridEh1->columns();
    for (int i = 0; i < cols.size(); ++i) {
        if (cols.at(i)->title().trimmed().isEmpty()) continue; // a column without a title gets no entry
        QAction *entry = FindMenuItemPath(menu, kShowEntry + QLatin1Char('|') + cols.at(i)->title(), true,
                                          [this](QAction *a) { ColumnMenuItemClick(a); });
        if (!entry) continue;
        // The column's position is written anew at each opening, because columns may have been
        // added, removed or moved since the last one.
        entry->setProperty("tag", i);
        entry->setCheckable(true);
        entry->setChecked(cols.at(i)->visible());
        entry->setProperty("checkMark", cols.at(i)->visible());
    }
}

void TBaseListFrame::ColumnMenuItemClick(QAction *Sender)
{
    if (!Sender) return;
    bool ok = false;
    const int tag = Sender->property("tag").toInt(&ok);
    QMenu *menu = DBGridEh1->popupMenu();
    // Works on the grid the menu was opened for. The tag is checked against its present column
    // count, and an entry without a tag fails through ok.
    auto *grid = qobject_cast<DBGridEh *>(PopupMenu::popupComponentOf(menu));
    if (!ok || tag < 0 || !grid || tag >= grid->columnCount()) return;
    // The mark as the menu showed it when it opened (Qt flips a checkable entry's own state on a
    // click before the handler runs).
    const QVariant mark = Sender->property("checkMark");
    const bool wasChecked = mark.isValid() ? mark.toBool() : Sender->isChecked();
    // The last visible column cannot be hidden. Qt has already unchecked the entry by now, so its
    // check is put back before leaving.
    if (wasChecked) {
        bool otherVisible = false;
        for (int i = 0; i < grid->columnCount(); ++i)
            otherVisible = otherVisible || (i != tag && grid->column(i)->visible());
        if (!otherVisible) {
            Sender->setChecked(true);
            return;
        }
    }
    grid->column(tag)->setVisible(!wasChecked);
    Sender->setChecked(!wasChecked);
    Sender->setProperty("checkMark", !wasChecked);
}

// Walks the path one menu level per part. For "显示|列名" in an empty menu with Create set, the first
// pass adds "显示", and the second gives it a submenu and adds "列名" there.
QAction *FindMenuItemPath(QMenu *Menu, const QString &Path, bool Create, TMenuClickHandler OnClick)
{
    const QString path = Path.trimmed();
    if (!Menu || path.isEmpty()) return nullptr;
    const QStringList parts = qnlib::StrToArray(path, QStringLiteral("|"));
    if (parts.isEmpty()) return nullptr;
    QMenu *level = Menu;
    QAction *entry = nullptr;
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        // An empty part ends the walk with no result, though entries created for the parts before
        // it remain.
        if (part.isEmpty()) return nullptr;
        if (!level) {
            if (!Create) return nullptr;
            // The entry reached so far gets a submenu for its first child.
            level = new QMenu(Menu);
            level->setTitle(entry->text());
            entry->setMenu(level);
        }
        entry = nullptr;
        const QString wanted = plainCaption(part);
        for (QAction *a : level->actions()) {
            if (!a->isSeparator() && plainCaption(a->text()).compare(wanted, Qt::CaseInsensitive) == 0) {
                entry = a;
                break;
            }
        }
        if (!entry) {
            if (!Create) return nullptr;
            // The new entry keeps the part's own text, so an "&" in it still marks an accelerator.
            // It belongs to the root menu, whatever level it is shown on.
            entry = new QAction(part, Menu);
            level->addAction(entry);
        }
        // Null when the entry has no submenu; the next pass then creates one or gives up.
        level = entry->menu();
    }
    // Only the last entry of the path gets the handler. A plain look-up with an empty OnClick
    // therefore also removes a handler set earlier through this function.
    setClickHandler(entry, std::move(OnClick));
    return entry;
}
