/*
 * Stores a recordset column by column: a column has a bitmap of nulls and one array of values
 * chosen by its kind, and text and decimals are spans pointing into a character arena owned by
 * that column. RecordsetData changes the number of rows in its columns and its row ids together,
 * so one row index fits them all. Replaced and removed text stays in the arena, counted as
 * garbage, until compactArena rewrites it. Row ids are given out in ascending order, which the
 * lookup by id depends on.
 */
#include "Recordset_p.h"

#include <algorithm>

namespace qnfa {
namespace detail {

// The vector fills only the words it adds, so the loop sets the rest of the old last word. Growing
// from 3 to 70 adds one filled word and assigns bits 3 to 63; bits 64 to 69 are already right.
void BitVector::resize(size_t n, bool value)
{
    size_t old = m_size;
    m_words.resize((n + 63) / 64, value ? ~uint64_t(0) : 0);
    m_size = n;
    if (n > old) {
        // Bits of the last old word beyond the old size may hold anything: set them explicitly.
        for (size_t i = old; i < n && (i & 63); ++i)
            assign(i, value);
    }
}

// Bits below i stay, those above move down one. With word 11010 and i = 2, low is 10 and high is
// 1100, giving 1110. Bit 63 is a case of its own because a shift by 64 is undefined.
void BitVector::erase(size_t i)
{
    size_t w = i >> 6;
    uint64_t word = m_words[w];
    uint64_t low = word & ((uint64_t(1) << (i & 63)) - 1);
    uint64_t high = (i & 63) == 63 ? 0 : (word >> ((i & 63) + 1)) << (i & 63);
    m_words[w] = low | high;
    for (size_t k = w + 1; k < m_words.size(); ++k) {
        // The shift before this left bit 63 of the previous word clear, so the lowest bit of this
        // word can be ORed in before it is shifted out.
        m_words[k - 1] |= (m_words[k] & 1) << 63;
        m_words[k] >>= 1;
    }
    --m_size;
    if (m_words.size() > (m_size + 63) / 64) m_words.pop_back();
}

void BitVector::keepOnly(const std::vector<int> &kept)
{
    // Bits are gathered into whole words without a branch per bit (removals are often scattered).
    std::vector<uint64_t> words((kept.size() + 63) / 64, 0);
    for (size_t out = 0; out < kept.size(); ++out)
        words[out >> 6] |= uint64_t(test(size_t(kept[out]))) << (out & 63);
    m_words = std::move(words);
    m_size = kept.size();
}

// The first test that matches decides; a type that none of them claims is kept as text.
Storage storageFor(const FieldDef &f)
{
    if (f.isInteger()) return Storage::Int;
    if (f.isFloat()) return Storage::Float;
    if (f.isDecimal()) return Storage::Decimal;
    if (f.isDate()) return Storage::Date;
    return Storage::Text;
}

// With null false the new cells count as given before they hold a value, so the caller must fill
// them or mark them null.
void Column::resize(int rows, bool null)
{
    nulls.resize(size_t(rows), null);
    switch (kind) {
    case Storage::Int:
    case Storage::Date:
        ints.resize(size_t(rows));
        break;
    case Storage::Float:
        floats.resize(size_t(rows));
        break;
    case Storage::Text:
    case Storage::Decimal:
        spans.resize(size_t(rows));
        break;
    }
}

void Column::appendNull()
{
    // The value array grows along with the bitmap, even for a null, so that a row index is valid
    // in both.
    nulls.push_back(true);
    switch (kind) {
    case Storage::Int:
    case Storage::Date:
        ints.push_back(0);
        break;
    case Storage::Float:
        floats.push_back(0);
        break;
    case Storage::Text:
    case Storage::Decimal:
        spans.push_back({});
        break;
    }
}

// Leaves the null flag alone. Replacing 10 characters by 4 reuses the place and adds 10 - 4 = 6 to
// garbage; replacing them by 12 appends the text and leaves all 10 as garbage.
void Column::setArena(int row, const char16_t *p, size_t n)
{
    Span &sp = spans[size_t(row)];
    garbage += sp.len;
    if (n <= sp.len) {
        // Fits where the old text was.
        std::copy(p, p + n, arena.data() + sp.off);
        garbage -= n;
    } else {
        sp.off = uint32_t(arena.size());
        arena.append(p, n);
    }
    sp.len = uint32_t(n);
    // Both limits must be passed, so small arenas are left alone and a copy is made only when over
    // half would go: 5000 of 12000 stays.
    if (garbage > 4096 && garbage > arena.size() / 2) compactArena();
}

// Copies the text in row order and rewrites the offsets, so pointers taken into the arena earlier
// no longer fit. The garbage count must not exceed the arena size, as it is subtracted for the
// reserve.
void Column::compactArena()
{
    PodBuffer<char16_t> fresh;
    fresh.reserve(arena.size() - garbage);
    for (Span &sp : spans) {
        uint32_t at = uint32_t(fresh.size());
        fresh.append(arena.data() + sp.off, sp.len);
        sp.off = at;
    }
    arena = fresh;
    garbage = 0;
}

void Column::erase(int row)
{
    nulls.erase(size_t(row));
    switch (kind) {
    case Storage::Int:
    case Storage::Date:
        ints.erase(ints.begin() + row);
        break;
    case Storage::Float:
        floats.erase(floats.begin() + row);
        break;
    case Storage::Text:
    case Storage::Decimal:
        // The length has to be counted before the span that holds it is erased.
        garbage += spans[size_t(row)].len;
        spans.erase(spans.begin() + row);
        if (garbage > 4096 && garbage > arena.size() / 2) compactArena();
        break;
    }
}

// Moves the kept elements to the front in order; kept[i] >= i, so the gather works in place.
template <class V> static void gather(V &v, const std::vector<int> &kept)
{
    // With kept = {0, 2, 3}, slot 1 takes old 2 and slot 2 takes old 3; no slot is read after it
    // was overwritten. This needs ascending indices without duplicates.
    for (size_t i = 0; i < kept.size(); ++i)
        v[i] = v[size_t(kept[i])];
    v.resize(kept.size());
}

void Column::keepOnly(const std::vector<int> &kept)
{
    nulls.keepOnly(kept);
    switch (kind) {
    case Storage::Int:
    case Storage::Date:
        gather(ints, kept);
        break;
    case Storage::Float:
        gather(floats, kept);
        break;
    case Storage::Text:
    case Storage::Decimal: {
        // The dropped text is the difference of the two sums, so the first must be taken before
        // gather shortens the spans.
        size_t before = 0, after = 0;
        for (const Span &sp : spans)
            before += sp.len;
        gather(spans, kept);
        for (const Span &sp : spans)
            after += sp.len;
        garbage += before - after;
        if (garbage > 4096 && garbage > arena.size() / 2) compactArena();
        break;
    }
    }
}

qsizetype Column::bytes() const
{
    return qsizetype(nulls.bytes() + ints.capacity() * sizeof(int64_t) + floats.capacity() * sizeof(double) +
                     arena.capacity() * sizeof(char16_t) + spans.capacity() * sizeof(Span));
}

// Gives back slack worth the copy: more than a quarter.
template <class V> static void trim(V &v)
{
    // 1000 elements keep up to 1314 slots (1000 + 250 + 64); only a larger capacity is given back.
    if (v.capacity() > v.size() + v.size() / 4 + 64) v.shrink_to_fit();
}

void Column::shrinkToFit()
{
    nulls.shrinkToFit();
    trim(ints);
    trim(floats);
    trim(spans);
    if (arena.capacity() > arena.size() + arena.size() / 4 + 256) arena.shrinkToFit();
}

} // namespace detail

RecordsetData::RecordsetData(const QList<FieldDef> &defs) : fields(defs)
{
    cols.resize(size_t(defs.size()));
    for (qsizetype i = 0; i < defs.size(); ++i) {
        cols[size_t(i)].kind = detail::storageFor(defs[i]);
        cols[size_t(i)].dataType = defs[i].dataType;
        QString key = defs[i].name.toLower();
        // Names that differ only in case share a key, and the first field keeps it.
        if (!byName.contains(key)) byName.insert(key, int(i));
    }
}

// Observers are not copied, while row ids are, so an id finds the same row in both. The copy drops
// garbage however little there is.
RecordsetData::RecordsetData(const RecordsetData &o)
    : fields(o.fields), cols(o.cols), byName(o.byName), rowIds(o.rowIds), nextId(o.nextId), rows(o.rows)
{
    for (auto &c : cols)
        if (c.isArena() && c.garbage) c.compactArena();
}

void RecordsetData::resizeRows(int n, bool null)
{
    for (auto &c : cols)
        c.resize(n, null);
    rowIds.resize(size_t(n));
    for (int i = rows; i < n; ++i)
        rowIds[size_t(i)] = nextId++;
    rows = n;
}

// The arrays a column does not use are empty and must stay so. nextId is not set back, so the ids
// of cut rows are not handed out again.
void RecordsetData::truncateRows(int n)
{
    if (n >= rows) return;
    for (auto &c : cols) {
        c.nulls.resize(size_t(n), true);
        c.ints.resize(c.ints.empty() ? 0 : size_t(n));
        c.floats.resize(c.floats.empty() ? 0 : size_t(n));
        c.spans.resize(c.spans.empty() ? 0 : size_t(n));
    }
    rowIds.resize(size_t(n));
    rows = n;
}

int RecordsetData::rowOfId(qint64 id) const
{
    // Binary search, valid because ids ascend. For ids {1, 2, 5}, looking up 3 lands on 5, which
    // differs, so the result is -1.
    auto it = std::lower_bound(rowIds.begin(), rowIds.end(), id);
    return (it != rowIds.end() && *it == id) ? int(it - rowIds.begin()) : -1;
}

void RecordsetData::removeObserver(detail::RecordsetObserver *o)
{
    observers.erase(std::remove(observers.begin(), observers.end(), o), observers.end());
}

// Observers may add or remove observers while being told; only those still registered are told.
void RecordsetData::notifyRemoved(const std::vector<int> &removed)
{
    // The loop walks a copy because a callback that changes the live list would invalidate its
    // iterators.
    const auto snapshot = observers;
    for (auto *o : snapshot)
        if (std::find(observers.begin(), observers.end(), o) != observers.end()) o->rowsRemoved(removed);
}

void RecordsetData::notifyAppended(int row)
{
    const auto snapshot = observers;
    for (auto *o : snapshot)
        if (std::find(observers.begin(), observers.end(), o) != observers.end()) o->rowAppended(row);
}

} // namespace qnfa
