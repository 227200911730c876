// Multi-selection: the "_Select" check-box column, clicks that select rows, and pruning on reload.
#include "Base_ListFrame.h"

#include "data/DataSet.h"
#include "data/Recordset.h"

#include <qnlib/Qnobjutils.h>

#include <QHash>
#include <algorithm>

namespace {
const QString kSelect = QStringLiteral("_Select");
const QString kSerialNO = QStringLiteral("_SerialNO");

bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray ||
           v.typeId() == QMetaType::QChar;
}

// Two keys of the same fields, compared as Locate compares them: texts without regard to case.
bool sameKeyIgnoringCase(const QVariant &a, const QVariant &b)
{
    // Composite keys match field by field through recursion, so case is ignored inside them too. A
    // list against a single value falls through to sameValue.
    if (a.typeId() == QMetaType::QVariantList && b.typeId() == QMetaType::QVariantList) {
        const QVariantList la = a.toList(), lb = b.toList();
        if (la.size() != lb.size()) return false;
        for (qsizetype i = 0; i < la.size(); ++i)
            if (!sameKeyIgnoringCase(la.at(i), lb.at(i))) return false;
        return true;
    }
    // Both sides must be text for the case-blind comparison; a text against a number is left to
    // sameValue.
    if (isText(a) && isText(b)) return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
    return qnlib::TVariantList::sameValue(a, b);
}

// A hash that agrees with sameKeyIgnoringCase.
size_t keyHashIgnoringCase(const QVariant &v)
{
    // Mixes the element hashes in order, starting from the length: two elements hashing to a and b
    // give (2 * 31 + a) * 31 + b. Recursion keeps nested texts case-blind as well.
    if (v.typeId() == QMetaType::QVariantList) {
        const QVariantList list = v.toList();
        size_t h = size_t(list.size());
        for (const QVariant &e : list)
            h = h * 31 + keyHashIgnoringCase(e);
        return h;
    }
    // Folding the case first gives "Ab" and "aB" one hash. Without it, keys that compare equal
    // would land under different hashes and PruneSelection would miss them.
    if (isText(v)) return qHash(v.toString().toCaseFolded());
    return qnlib::TVariantList::hashValue(v);
}
} // namespace

// ---- switching -----------------------------------------------------------------------------

void TBaseListFrame::SetMultiSelect(bool value)
{
    // Setting the current value again must do nothing, or the signals would be connected twice and
    // the frozen columns counted twice.
    if (value == GetMultiSelect()) return;
    FAnchorRecNo = -1;
    if (value) {
        // The list's existence is the mode itself: the click, paint and prune methods test
        // FSelection for null before they act.
        FSelection = std::make_unique<qnlib::TVariantList>();
        DBGridColumnEh *c = FindColumn(kSelect, true);
        DBGridColumnEh *serial = FindColumn(kSerialNO, false);
        // The check boxes go right after the serial number column: with that at index 0 they get
        // index 1, and without it they come first.
        const int position = serial ? serial->index() + 1 : 0;
        ApplyColumnLayout(c, QStringLiteral("Width=30;Title=选择;Checkbox=true;Index=%1").arg(position));
        // The check state is computed from the selection list on each request, so changing the
        // list and repainting is enough to update the boxes.
        c->setCheckStateProvider([this, c](int recNo) {
            bool checked = false;
            SelectColumnGetCellParams(c, recNo, checked);
            return checked;
        });
        m_titleClickConn = connect(DBGridEh1, &DBGridEh::titleClick, this, &TBaseListFrame::GridTitleClick);
        m_mouseDownConn = connect(DBGridEh1, &DBGridEh::gridMouseDown, this, &TBaseListFrame::GridMouseDown);
        ChangeFrozenCols(1);
        // The current row starts out selected; an invalid key leaves the selection empty.
        const QVariant key = GetCurrentNodeID();
        if (key.isValid()) FSelection->Add(key);
    } else {
        // Dropped before the column is removed, so anything that asks during the removal already
        // finds no selection.
        FSelection.reset();
        disconnect(m_titleClickConn);
        disconnect(m_mouseDownConn);
        if (DBGridColumnEh *c = FindColumn(kSelect, false)) DBGridEh1->removeColumn(c);
        ChangeFrozenCols(-1);
    }
    repaintGrid();
}

// ---- the selection test --------------------------------------------------------------------

void TBaseListFrame::SelectColumnGetCellParams(DBGridColumnEh *, int RecNo, bool &Checked)
{
    Checked = FSelection && IsRowSelected(RecNo);
}

// Tells whether the row's key is in the selection, remembering the last answer. The answer is
// reused only while the data set, the underlying row and both revision counters are unchanged, so
// a data change or a selection change forces a new lookup. A negative row never matches the cache.
bool TBaseListFrame::IsRowSelected(int recNo) const
{
    if (!FSelection || FSelection->Count() == 0) return false;
    qnfa::DataSet *ds = dataSet();
    if (!ds || !ds->isOpen()) return false;
    // Every painted cell asks; the cells of one row share the answer.
    const int row = ds->rowAt(recNo);
    const quint64 revision = ds->recordset().revision();
    SelectedRowCache &c = m_selectedCache;
    if (c.dataSet == ds && c.row == row && row >= 0 && c.dataRevision == revision &&
        c.selectionRevision == FSelection->Revision())
        return c.selected;
    // Only a cache miss pays for reading the key and searching the list.
    const bool selected = FSelection->IndexOf(ReadNodeID(recNo)) >= 0;
    c = SelectedRowCache{ds, row, revision, FSelection->Revision(), selected};
    return selected;
}

// The callback receives true and may turn it to false; with no callback installed, every key may
// be selected.
bool TBaseListFrame::CanSelectNode(const QVariant &NodeID) const
{
    bool canSelect = true;
    if (m_onCanSelect) m_onCanSelect(NodeID, canSelect);
    return canSelect;
}

// The frozen columns are painted by a view of their own, which an update of the main viewport does
// not reach.
void TBaseListFrame::repaintGrid()
{
    DBGridEh1->viewport()->update();
    if (QTableView *frozen = DBGridEh1->frozenView()) frozen->viewport()->update();
}

// Flips one key's membership. A key the callback refuses keeps its present state, so it can be
// neither added nor removed here. The caller must have checked that FSelection exists.
void TBaseListFrame::toggleSelected(const QVariant &key)
{
    if (!CanSelectNode(key)) return;
    const int at = FSelection->IndexOf(key);
    if (at >= 0)
        FSelection->Delete(at);
    else
        FSelection->Add(key);
}

// ---- clicks --------------------------------------------------------------------------------

void TBaseListFrame::selectAll()
{
    qnfa::DataSet *ds = dataSet();
    if (!ds || !ds->isOpen() || ds->isEmpty()) return;
    // In the rows' own order (filtered, not sorted), read without moving the cursor.
    std::vector<int> rows = ds->viewRows();
    // Ascending row numbers undo the view's sort order, while rows filtered out stay absent.
    std::sort(rows.begin(), rows.end());
    for (int row : rows) {
        const QVariant key = ReadNodeID(ds->recNoOfRow(row));
        if (CanSelectNode(key)) FSelection->Add(key);
    }
}

// Replaces the selection with the rows between two record numbers, both included and in either
// order. The ends are clamped because the anchor may be older than the present rows: from 8 to 3
// with 5 records selects 3 to 5. The caller must have checked the data set and FSelection.
void TBaseListFrame::selectRange(int fromRecNo, int toRecNo)
{
    qnfa::DataSet *ds = dataSet();
    const int lo = qMax(1, qMin(fromRecNo, toRecNo));
    const int hi = qMin(ds->recordCount(), qMax(fromRecNo, toRecNo));
    FSelection->Clear();
    for (int recNo = lo; recNo <= hi; ++recNo) { // in the order the list shows
        const QVariant key = ReadNodeID(recNo);
        if (CanSelectNode(key)) FSelection->Add(key);
    }
}

void TBaseListFrame::GridTitleClick(DBGridColumnEh *Column)
{
    if (!FSelection || !Column || Column->fieldName() != kSelect) return;
    FAnchorRecNo = -1;
    // A single selected row is enough to make the title click clear; it selects all rows only from
    // an empty selection, which is why selectAll needs no Clear of its own.
    if (FSelection->Count() > 0)
        FSelection->Clear();
    else
        selectAll();
    repaintGrid();
}

void TBaseListFrame::GridMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint &Pos)
{
    qnfa::DataSet *ds = dataSet();
    if (!ds || !ds->isOpen() || ds->isEmpty() || !FSelection) return;
    const DBGridEh::GridCoord cell = DBGridEh1->cellAt(Pos);
    // The indicator takes grid column 0 when shown, so grid column 3 is then data column 2.
    const int firstDataCol = DBGridEh1->indicator() ? 1 : 0;
    if (cell.col < firstDataCol || cell.row < 0 || (DBGridEh1->showTitles() && cell.row == 0)) return;
    DBGridColumnEh *column = DBGridEh1->column(cell.col - firstDataCol);
    if (!column) return;
    // The row comes from the data set's cursor, not from the cell, so the cursor must already
    // stand on the clicked row when this runs.
    const int recNo = ds->recNo();
    const bool selectColumn = column->fieldName() == kSelect;
    const bool left = Button == Qt::LeftButton;
    const bool ctrl = Shift & Qt::ControlModifier, shift = Shift & Qt::ShiftModifier,
               alt = Shift & Qt::AltModifier;

    // In the check-box column any button toggles, whatever modifiers are held, and the anchor
    // stays where it was. Elsewhere a Ctrl click toggles and also moves the anchor.
    if (selectColumn || (left && ctrl && !shift && !alt)) {
        if (!selectColumn) FAnchorRecNo = recNo;
        toggleSelected(GetCurrentNodeID());
    } else if (left && shift) {
        // The first Shift click only sets the anchor. Later ones keep it: with anchor 4, a click
        // on 7 selects 4 to 7, and a following click on 2 selects 2 to 4.
        if (FAnchorRecNo == -1) {
            FAnchorRecNo = recNo;
            return;
        }
        selectRange(FAnchorRecNo, recNo);
    } else if (!left) {
        // Another button outside the check boxes forgets the anchor but keeps the selection.
        FAnchorRecNo = -1;
        return;
    } else {
        // The anchor moves even when the row itself may not be selected, so a range can still
        // start there.
        FAnchorRecNo = recNo;
        const QVariant key = GetCurrentNodeID();
        if (!CanSelectNode(key)) return;
        if (m_multiSelectEx) {
            toggleSelected(key);
        } else {
            FSelection->Clear();
            FSelection->Add(key);
        }
    }
    repaintGrid();
}

// ---- reload --------------------------------------------------------------------------------

void TBaseListFrame::PruneSelection()
{
    if (!FSelection) return;
    qnfa::DataSet *ds = dataSet();
    // Without open data or a lookup field no key can be matched to a row, so none is kept.
    if (!ds || !ds->isOpen() || m_lookField.isEmpty()) {
        FSelection->Clear();
        return;
    }
    if (FSelection->Count() == 0) return;
    // The rows' keys, hashed once: each selected key is then found without a scan of the list.
    QMultiHash<size_t, int> rows;
    rows.reserve(ds->recordCount());
    for (int recNo = 1; recNo <= ds->recordCount(); ++recNo)
        rows.insert(keyHashIgnoringCase(ReadNodeID(recNo)), recNo);
    // Asked from the last key to the first; the keys kept go back in their order (one rebuild
    // instead of a deletion, and a shift of the list, per key).
    QList<QVariant> kept;
    for (int i = FSelection->Count() - 1; i >= 0; --i) {
        const QVariant key = FSelection->Get(i);
        bool found = false;
        const size_t h = keyHashIgnoringCase(key);
        // Different keys can share a hash, so each candidate row's key is read again and compared
        // before it counts as found.
        for (auto it = rows.constFind(h); it != rows.cend() && it.key() == h && !found; ++it)
            found = sameKeyIgnoringCase(ReadNodeID(it.value()), key);
        // Prepending undoes the backward walk: from A, B, C with B gone, the list becomes C, then
        // A, C.
        if (found && CanSelectNode(key)) kept.prepend(key);
    }
    // Equal counts mean that no key was dropped, so the list is left untouched.
    if (kept.size() == FSelection->Count()) return;
    FSelection->Clear();
    for (const QVariant &key : std::as_const(kept))
        FSelection->Add(key);
}
