#pragma once

// Storage behind Recordset: one column object per field, cells held in plain arrays.

#include "Recordset.h"

#include <QHash>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace qnfa {
namespace detail {

// A growable array of trivially copyable values that never initialises what it reserves.
template <class T> class PodBuffer
{
public:
    PodBuffer() = default;
    PodBuffer(const PodBuffer &o) { *this = o; }
    PodBuffer &operator=(const PodBuffer &o)
    {
        if (this != &o) {
            clear();
            reserve(o.m_size);
            if (o.m_size) std::memcpy(m_data, o.m_data, o.m_size * sizeof(T));
            m_size = o.m_size;
        }
        return *this;
    }
    ~PodBuffer() { std::free(m_data); }

    T *data() { return m_data; }
    const T *data() const { return m_data; }
    size_t size() const { return m_size; }
    size_t capacity() const { return m_cap; }
    size_t room() const { return m_cap - m_size; }

    void reserve(size_t n)
    {
        if (n <= m_cap) return;
        T *p = static_cast<T *>(std::realloc(m_data, n * sizeof(T)));
        if (!p) throw std::bad_alloc();
        m_data = p;
        m_cap = n;
    }
    // Room for `extra` more values, growing geometrically; returns where they go.
    T *grow(size_t extra)
    {
        if (m_size + extra > m_cap) reserve(std::max(m_size + extra, m_cap + m_cap / 2 + 64));
        return m_data + m_size;
    }
    void commit(size_t n) { m_size += n; }
    void append(const T *p, size_t n)
    {
        std::memcpy(grow(n), p, n * sizeof(T));
        m_size += n;
    }
    void shrinkToFit()
    {
        if (m_cap == m_size) return;
        if (m_size == 0) {
            clear();
            return;
        }
        T *p = static_cast<T *>(std::realloc(m_data, m_size * sizeof(T)));
        if (p) {
            m_data = p;
            m_cap = m_size;
        }
    }
    void resizeUninitialized(size_t n)
    {
        reserve(n);
        m_size = n;
    }
    void clear()
    {
        std::free(m_data);
        m_data = nullptr;
        m_size = m_cap = 0;
    }

private:
    T *m_data = nullptr;
    size_t m_size = 0;
    size_t m_cap = 0;
};

class BitVector
{
public:
    size_t size() const { return m_size; }
    bool test(size_t i) const { return (m_words[i >> 6] >> (i & 63)) & 1u; }
    void set(size_t i) { m_words[i >> 6] |= (uint64_t(1) << (i & 63)); }
    void reset(size_t i) { m_words[i >> 6] &= ~(uint64_t(1) << (i & 63)); }
    void assign(size_t i, bool on) { on ? set(i) : reset(i); }
    void resize(size_t n, bool value);
    void push_back(bool value)
    {
        if ((m_size & 63) == 0) m_words.push_back(0);
        ++m_size;
        assign(m_size - 1, value);
    }
    void erase(size_t i);
    // Keeps only the bits at these indexes (ascending, unique), in that order.
    void keepOnly(const std::vector<int> &kept);
    size_t bytes() const { return m_words.capacity() * sizeof(uint64_t); }
    void shrinkToFit() { m_words.shrink_to_fit(); }

private:
    std::vector<uint64_t> m_words;
    size_t m_size = 0;
};

enum class Storage : uint8_t { Text, Int, Float, Decimal, Date };

Storage storageFor(const FieldDef &f);

// One column. Text and Decimal cells live in a UTF-16 arena (offset and length per cell), Int and Date
// cells in `ints` (dates as julianDay * 86400000 + msecs of the day), Float cells in `floats`.
// A set bit in `nulls` marks a null cell.
struct Column
{
    Storage kind = Storage::Text;
    int dataType = DataType::VarWChar;
    BitVector nulls;
    std::vector<int64_t> ints;
    std::vector<double> floats;
    PodBuffer<char16_t> arena;
    struct Span // trivial, so that sizing the column clears it in one go
    {
        uint32_t off;
        uint32_t len;
    };
    std::vector<Span> spans; // where each cell's text lies in the arena
    size_t garbage = 0;      // arena units no cell refers to any more

    bool isArena() const { return kind == Storage::Text || kind == Storage::Decimal; }
    std::u16string_view view(int row) const
    {
        return {arena.data() + spans[size_t(row)].off, spans[size_t(row)].len};
    }
    void resize(int rows, bool null = true); // new cells null, or holding nothing yet (0, empty)
    void appendNull();
    void setArena(int row, const char16_t *p, size_t n);
    void compactArena();
    void erase(int row);
    void keepOnly(const std::vector<int> &kept); // the cells of these rows (ascending, unique) stay
    qsizetype bytes() const;
    void shrinkToFit();
};

// Cell order of sorting and Recordset::compare: nulls first, numbers and dates by value, text ordinal
// (UTF-16 code units) or without regard to case. Both cells must exist.
int compareCells(const Column &c, int a, int b, bool caseInsensitive);

// Gets told about rows appearing and disappearing, so that views over the rows stay right.
class RecordsetObserver
{
public:
    virtual ~RecordsetObserver() = default;
    // The rows (ascending, numbered as before the removal) are gone already.
    virtual void rowsRemoved(const std::vector<int> &rows) = 0;
    virtual void rowAppended(int row) = 0;
};

} // namespace detail

class RecordsetData
{
public:
    QList<FieldDef> fields;
    std::vector<detail::Column> cols;
    QHash<QString, int> byName; // lower-case name -> first field of that name
    std::vector<qint64> rowIds; // stable ids, ascending in row order
    qint64 nextId = 0;
    int rows = 0;
    quint64 revision = 1;
    std::vector<detail::RecordsetObserver *> observers;

    explicit RecordsetData(const QList<FieldDef> &defs);
    RecordsetData(const RecordsetData &o);

    void resizeRows(int n, bool null = true); // for readers: n rows (see Column::resize)
    void truncateRows(int n);                 // for readers: drops rows n and after
    int rowOfId(qint64 id) const;
    void touch() { ++revision; }

    void addObserver(detail::RecordsetObserver *o) { observers.push_back(o); }
    void removeObserver(detail::RecordsetObserver *o);
    void notifyRemoved(const std::vector<int> &rows);
    void notifyAppended(int row);

    static RecordsetData *of(const Recordset &rs) { return rs.d.data(); }
    static Recordset wrap(RecordsetData *d) { return Recordset(QSharedPointer<RecordsetData>(d)); }
};

} // namespace qnfa
