/*
 * Exports the rows and columns a table view shows to an .xlsx file through libxlsxwriter.
 * Triggering the action leads to run, which asks for a file name and hands it to exportTo. That
 * collects the shown columns and rows, streams title, headings and data into a temporary file
 * beside the target, closes the workbook and only then renames it over the target. PendingWorkbook
 * and Progress clean up in their destructors, so an early return removes the temporary file and
 * closes a wait window the export opened. Cell text passes through toUtf8, which also enforces the
 * cell length.
 */
#include "Qnexportutils.h"

#include "Qnwaitform.h"

#include <qnlib/HostHooks.h>
#include <qnlib/Qnwinutils.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTemporaryFile>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>
#include <xlsxwriter.h>

namespace qnfa {
namespace {
constexpr int MaxExcelRows = 1048576;
constexpr int MaxExcelColumns = 16384;
// libxlsxwriter refuses longer strings and exportTo treats a refused data cell as a failed export,
// so toUtf8 cuts the text to this many UTF-16 units first.
constexpr int MaxCellChars = 32767;

// UTF-16 to UTF-8 into a reused buffer (one conversion per cell, no allocation once it has grown).
void toUtf8(QStringView text, std::string &out)
{
    out.clear();
    const qsizetype n = std::min<qsizetype>(text.size(), MaxCellChars);
    const char16_t *p = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = p[i];
        if (c < 0x80) {
            out.push_back(char(c));
            continue;
        }
        // A surrogate pair is joined into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. A pair split by the length limit fails the i + 1 < n test and its first
        // half becomes U+FFFD.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD; // a lone surrogate
        }
        if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        }
        // The final byte is common to the two-, three- and four-byte forms: U+20AC has E2 82
        // written above and gets AC here.
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

std::string utf8(const QString &text)
{
    std::string s;
    toUtf8(text, s);
    return s;
}

// Excel's column width unit is the width of a digit of the default font (7 pixels, plus 5 of padding).
double excelWidth(int pixels)
{
    // The branches meet at 12 pixels, where both give 1.0; a 75-pixel column becomes (75 - 5) / 7
    // = 10.
    if (pixels <= 12) return pixels / 12.0;
    return (pixels - 5) / 7.0;
}

// Excel rejects these characters, an apostrophe at either end and names over 31 characters. The
// trailing apostrophes go after the cut, because the cut itself can leave one at the end.
QString sheetName(const QString &title)
{
    QString name;
    for (const QChar c : title) {
        if (!QStringLiteral("[]:*?/\\").contains(c) && c.unicode() >= 0x20) name += c;
    }
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    name = name.left(31);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    return name.trimmed().isEmpty() ? QStringLiteral("Sheet1") : name;
}

struct ExportColumn
{
    int logical = 0;
    bool checkBox = false;
    // Owned by the workbook, so it is valid only until the workbook is closed.
    lxw_format *format = nullptr;
};

// Wait-window progress for long exports, re-titled every few percent.
class Progress
{
public:
    explicit Progress(int rows) : m_rows(rows), m_on(rows > TRepExportExcel::ProgressThreshold)
    {
        if (m_on) {
            // Read before ShowWaitForm, so that a window the caller had already opened stays up
            // when the export ends.
            m_wasShown = isWaitFormShown();
            ShowWaitForm(text(0));
        }
    }
    ~Progress()
    {
        if (m_on && !m_wasShown) CloseWaitForm();
    }
    void step(int done)
    {
        if (!m_on) return;
        // With 10000 rows the text first changes at row 500 (5%). The division cannot meet zero,
        // since m_on implies more rows than the threshold.
        const int percent = int(qint64(done) * 100 / m_rows);
        if (percent < m_percent + 5) return;
        m_percent = percent;
        ShowWaitForm(text(percent));
        // User input is held back, so clicks and keys cannot act on the grid while its rows are
        // being read.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    static QString text(int percent) { return QStringLiteral("正在导出Excel，请稍候... %1%").arg(percent); }
    int m_rows;
    bool m_on;
    bool m_wasShown = false;
    int m_percent = 0;
};

QString lxwText(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

// The workbook being written into its file beside the target. Unless the export is kept, leaving
// early closes the workbook and removes that file, so a failure leaves nothing behind.
class PendingWorkbook
{
public:
    explicit PendingWorkbook(QString fileName) : m_fileName(std::move(fileName)) {}
    PendingWorkbook(const PendingWorkbook &) = delete;
    PendingWorkbook &operator=(const PendingWorkbook &) = delete;
    ~PendingWorkbook()
    {
        // The workbook is closed before the file is removed, as closing it writes to that file.
        if (m_book) workbook_close(m_book);
        if (!m_kept) QFile::remove(m_fileName);
    }
    void setBook(lxw_workbook *book) { m_book = book; }
    // Writes the workbook out and frees it, whatever the result.
    lxw_error close()
    {
        const lxw_error e = workbook_close(m_book);
        // workbook_close frees the workbook even when it reports an error; the null keeps the
        // destructor from closing it twice.
        m_book = nullptr;
        return e;
    }
    void keep() { m_kept = true; }

private:
    QString m_fileName;
    lxw_workbook *m_book = nullptr;
    bool m_kept = false;
};
} // namespace

TRepExportExcel::TRepExportExcel(QObject *parent) : QAction(parent)
{
    connect(this, &QAction::triggered, this, &TRepExportExcel::run);
}

TRepExportExcel::~TRepExportExcel() = default;

void TRepExportExcel::setGrid(QTableView *grid)
{
    // The grid is not owned. The QPointer turns null when the view is destroyed, and run and
    // exportTo then report that there is nothing to export.
    m_grid = grid;
}

QTableView *TRepExportExcel::grid() const
{
    return m_grid;
}

QString TRepExportExcel::proposedFileName() const
{
    // A file title of blanks counts as empty. Characters that Windows forbids in file names are
    // dropped, so "A/B: 1" proposes "AB 1.xlsx".
    QString base = !m_fileTitle.trimmed().isEmpty() ? m_fileTitle : m_title;
    QString safe;
    for (const QChar c : base) {
        if (!QStringLiteral("/\\:*?\"<>|").contains(c) && c.unicode() >= 0x20) safe += c;
    }
    safe = safe.trimmed();
    if (safe.isEmpty()) safe = QStringLiteral("导出");
    return safe + QStringLiteral(".xlsx");
}

void TRepExportExcel::run()
{
    if (!m_grid || !m_grid->model()) {
        qnlib::qnMsgBox(QStringLiteral("没有可导出的数据表格"), QStringLiteral("导出Excel"),
                        qnlib::MB_ICONEXCLAMATION);
        return;
    }
    const QString fileName =
        qnlib::getSaveFileName(m_grid->window(), proposedFileName(), QStringLiteral("Excel 工作簿 (*.xlsx)"),
                               QStringLiteral("xlsx"));
    // An empty name means no file was chosen, so the action ends without a message.
    if (fileName.isEmpty()) return;
    QString error;
    if (!exportTo(fileName, &error)) qnlib::qnMsgBox(error, QStringLiteral("导出Excel"), qnlib::MB_ICONSTOP);
}

bool TRepExportExcel::exportTo(const QString &fileName, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error) *error = why;
        return false;
    };
    QTableView *view = m_grid;
    QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model) return fail(QStringLiteral("没有可导出的数据表格"));
    // Models that load in batches report only the rows fetched so far; without this loop the
    // export would stop at the last loaded batch.
    while (model->canFetchMore({}))
        model->fetchMore({});

    // What the grid shows: visible columns and rows in on-screen order.
    const QHeaderView *hh = view->horizontalHeader();
    const QHeaderView *vh = view->verticalHeader();
    std::vector<ExportColumn> columns;
    for (int visual = 0; visual < hh->count(); ++visual) {
        const int logical = hh->logicalIndex(visual);
        if (logical >= 0 && logical < model->columnCount() && !view->isColumnHidden(logical) &&
            view->columnWidth(logical) > 0)
            columns.push_back({logical});
    }
    std::vector<int> rows;
    rows.reserve(model->rowCount());
    for (int visual = 0; visual < model->rowCount(); ++visual) {
        // The header maps screen position to model row only while its section count matches the
        // model; otherwise the rows are taken in model order.
        const int logical = vh->count() == model->rowCount() ? vh->logicalIndex(visual) : visual;
        if (!view->isRowHidden(logical)) rows.push_back(logical);
    }
    const int titleRows = m_showTitle ? 2 : 1;
    // Heading rows count towards the limit: with a title row at most 1048574 data rows fit,
    // without it 1048575.
    if (qsizetype(rows.size()) + titleRows > MaxExcelRows)
        return fail(QStringLiteral("要导出的 %1 行超过了Excel工作表的行数上限").arg(rows.size()));
    if (columns.size() > MaxExcelColumns)
        return fail(QStringLiteral("要导出的列数超过了Excel工作表的列数上限"));

    // Written beside the target first, so that a failure leaves an existing file as it was.
    const QFileInfo target(fileName);
    QString tempName;
    {
        // This only reserves a unique name: the block closes the file so that libxlsxwriter can
        // open it by path. It has to be in the target's directory, because a rename across file
        // systems would fail.
        QTemporaryFile temp(target.absoluteDir().filePath(QStringLiteral(".export-XXXXXX.xlsx")));
        temp.setAutoRemove(false);
        if (!temp.open())
            return fail(QStringLiteral("无法写入文件“%1”：%2")
                            .arg(QDir::toNativeSeparators(fileName), temp.errorString()));
        tempName = temp.fileName();
    }
    PendingWorkbook pending(tempName);

    const QByteArray tempPath = QFile::encodeName(tempName);
    const QByteArray tmpDir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options = {};
    // In this mode a row can no longer be changed once a later one is begun, so title, headings
    // and data must be written strictly from top to bottom.
    options.constant_memory = LXW_TRUE; // rows go to disk as they are written
    options.tmpdir = const_cast<char *>(tmpDir.constData());
    options.use_zip64 = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(tempPath.constData(), &options);
    if (!book) return fail(QStringLiteral("无法创建Excel工作簿“%1”").arg(QDir::toNativeSeparators(fileName)));
    pending.setBook(book);
    // Drops the five characters of ".xlsx" that proposedFileName appends.
    const std::string docTitle = utf8(proposedFileName().chopped(5));
    lxw_doc_properties props = {};
    props.title = const_cast<char *>(docTitle.c_str());
    workbook_set_properties(book, &props);
    const std::string sheet = utf8(sheetName(m_title));
    lxw_worksheet *ws = workbook_add_worksheet(book, sheet.c_str());

    lxw_format *alignFormats[3]; // left, centre, right
    for (int i = 0; i < 3; ++i) {
        alignFormats[i] = workbook_add_format(book);
        format_set_align(alignFormats[i], i == 0   ? LXW_ALIGN_LEFT
                                          : i == 1 ? LXW_ALIGN_CENTER
                                                   : LXW_ALIGN_RIGHT);
        format_set_align(alignFormats[i], LXW_ALIGN_VERTICAL_CENTER);
    }
    lxw_format *headFormat = workbook_add_format(book);
    format_set_bold(headFormat);
    format_set_align(headFormat, LXW_ALIGN_CENTER);
    format_set_align(headFormat, LXW_ALIGN_VERTICAL_CENTER);
    format_set_border(headFormat, LXW_BORDER_THIN);
    format_set_bg_color(headFormat, 0xF0F0F0);

    // The first shown row decides alignment and check-box handling for a whole column. With no
    // rows, columns are left-aligned and treated as text.
    const int firstData = rows.empty() ? -1 : rows.front();
    for (size_t i = 0; i < columns.size(); ++i) {
        ExportColumn &c = columns[i];
        int align = 0;
        if (firstData >= 0) {
            const QModelIndex idx = model->index(firstData, c.logical);
            const Qt::Alignment a(model->data(idx, Qt::TextAlignmentRole).toInt());
            align = (a & Qt::AlignHCenter) ? 1 : (a & Qt::AlignRight) ? 2 : 0;
            // A column counts as a check box when its first cell has a check state but no display
            // value; a cell with both exports its text.
            c.checkBox = !model->data(idx, Qt::DisplayRole).isValid() &&
                         model->data(idx, Qt::CheckStateRole).isValid();
        }
        c.format = alignFormats[align];
        worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), excelWidth(view->columnWidth(c.logical)),
                             c.format);
    }

    std::string cell;
    lxw_row_t row = 0;
    if (m_showTitle) {
        lxw_format *titleFormat = workbook_add_format(book);
        format_set_bold(titleFormat);
        format_set_font_size(titleFormat, 14);
        format_set_align(titleFormat, LXW_ALIGN_CENTER_ACROSS);
        format_set_align(titleFormat, LXW_ALIGN_VERTICAL_CENTER);
        worksheet_set_row(ws, row, 24, nullptr);
        toUtf8(m_title, cell);
        worksheet_write_string(ws, row, 0, cell.c_str(), titleFormat);
        // Centring across works only over adjacent blank cells that carry the same format, so the
        // rest of the title row is filled with them.
        for (size_t i = 1; i < columns.size(); ++i)
            worksheet_write_blank(ws, row, lxw_col_t(i), titleFormat);
        ++row;
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        toUtf8(model->headerData(columns[i].logical, Qt::Horizontal, Qt::DisplayRole).toString(), cell);
        worksheet_write_string(ws, row, lxw_col_t(i), cell.c_str(), headFormat);
    }
    ++row;
    // Here row is the first data row, 2 with a title row and 1 without, which is also the number
    // of rows that stay in view.
    if (m_freezeTitles) worksheet_freeze_panes(ws, row, 0);

    // Destroyed when exportTo returns, so the wait window it opened is gone before run shows an
    // error message.
    Progress progress(int(rows.size()));
    const QString checked = QStringLiteral("√");
    for (size_t r = 0; r < rows.size(); ++r, ++row) {
        const int modelRow = rows[r];
        for (size_t i = 0; i < columns.size(); ++i) {
            const ExportColumn &c = columns[i];
            const QModelIndex idx = model->index(modelRow, c.logical);
            QString text;
            if (c.checkBox)
                text = model->data(idx, Qt::CheckStateRole).toInt() == Qt::Checked ? checked : QString();
            else
                text = model->data(idx, Qt::DisplayRole).toString();
            // No cell is written for empty text, which includes unchecked boxes.
            if (text.isEmpty()) continue;
            toUtf8(text, cell);
            const lxw_error e = worksheet_write_string(ws, row, lxw_col_t(i), cell.c_str(), c.format);
            if (e != LXW_NO_ERROR) return fail(QStringLiteral("写入Excel单元格失败：%1").arg(lxwText(e)));
        }
        progress.step(int(r + 1));
    }

    // Closing assembles the .xlsx from the streamed rows, so write errors such as a full disk can
    // surface here; it must succeed before the target is touched.
    const lxw_error closed = pending.close();
    if (closed != LXW_NO_ERROR)
        return fail(
            QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(fileName), lxwText(closed)));
    // Taken before the rename, while the path still names the old file. QTemporaryFile creates its
    // file for the owner alone, and the new workbook would otherwise keep that restriction.
    const QFileDevice::Permissions permissions =
        target.exists() ? target.permissions()
                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                              QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // One step that replaces the old workbook (rename over it), so that a failure leaves it as it was.
    std::error_code ec;
    // QFile::rename refuses an existing target, whereas this call replaces it.
    std::filesystem::rename(std::filesystem::path(tempName.toStdU16String()),
                            std::filesystem::path(target.absoluteFilePath().toStdU16String()), ec);
    if (ec)
        return fail(QStringLiteral("无法写入文件“%1”：%2")
                        .arg(QDir::toNativeSeparators(fileName), QString::fromLocal8Bit(ec.message())));
    // Set only after the rename, so that a failure up to that point still removes the temporary
    // file.
    pending.keep();
    QFile moved(target.absoluteFilePath());
    moved.setPermissions(permissions);
    return true;
}
} // namespace qnfa
