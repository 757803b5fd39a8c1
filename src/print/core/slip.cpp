/*
 * Turns a slip's lines into output three ways: ESC/POS bytes for a thermal printer, drawing on any
 * paged device, and a PDF written to disk. Page size, painting and the PDF all share the mm
 * constants below, so a slip's paper length and where its lines land stay in step. writeSlipPdf
 * builds the PDF in memory first and then saves it in one step.
 */
#include "slip.h"

#include "funlib.h"
#include "pdftext.h"
#include "receiptlayout.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

constexpr double kPaperWidth = 58;   // mm
constexpr double kSideMargin = 2;    // mm, each side
constexpr double kTopMargin = 3;     // mm
constexpr double kBottomMargin = 8;  // mm, room to tear off
// Sets both the per-line step of the baseline in paintSlip and the page length in slipPageSize, so
// the two stay matched.
constexpr double kLineHeight = 4.2;  // mm

QString slipError(const QString &path, const QString &why)
{
    return QStringLiteral("无法写入 %1:%2").arg(QDir::toNativeSeparators(path), why);
}

} // namespace

// Output starts with the Chinese-mode prefix. Each line is cut to the job's column count before
// encoding, so a long line never wraps on the printer.
QByteArray escPosSlip(const Slip &slip, const EscPosJob &job)
{
    QByteArray copy = escpos::chineseOn();
    for (const QString &line : slip.lines)
        copy += escpos::encode(escpos::cutToColumns(line, job.columns)) + '\n';
    // A report never opens the cash drawer.
    EscPosJob slipJob = job;
    // The drawer is switched off on a copy, so the caller's job keeps its own setting.
    slipJob.drawer = false;
    return escPosJob(copy, slipJob);
}

QSizeF slipPageSize(const Slip &slip)
{
    // Five lines give 3 + 4.2 × 5 + 8 = 32 mm. An empty slip is sized as one line, 15.2 mm, so the
    // page never has zero height.
    return {kPaperWidth, kTopMargin + kLineHeight * std::max<qsizetype>(1, slip.lines.size()) + kBottomMargin};
}

void paintSlip(const Slip &slip, QPagedPaintDevice &device)
{
    // Scale comes from the device's width against 58 mm, so the same mm layout fits any
    // resolution.
    const double pixelsPerMm = device.width() / kPaperWidth;
    // With 32 columns, each column is (58 − 4) / 32 = 1.6875 mm wide.
    const double column = (kPaperWidth - 2 * kSideMargin) / slip.columns * pixelsPerMm;
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Noto Serif CJK SC")});
    // The glyph height is 1.8 column widths, so a two-column character is about as wide as it is
    // tall. The result is clamped to at least one pixel.
    font.setPixelSize(std::max(1, int(column * 1.8)));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferNoShaping);
    QPainter painter(&device);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The first baseline sits 0.8 of a line below the top margin: 3 + 3.36 = 6.36 mm.
    double baseline = (kTopMargin + kLineHeight * 0.8) * pixelsPerMm;
    for (const QString &line : slip.lines) {
        // Character by character at its column, so the columns line up
        // whatever the font's own widths.
        int at = 0;
        for (char32_t c : line.toUcs4()) {
            const QString character = QString::fromUcs4(&c, 1);
            // A space is not drawn but still advances its columns.
            if (c != U' ')
                painter.drawText(QPointF(kSideMargin * pixelsPerMm + at * column, baseline), character);
            // The next character's column moves by this character's column count, so the positions
            // stay aligned even when the font's glyph widths differ.
            at += fun_lib::text_columns(character);
        }
        baseline += kLineHeight * pixelsPerMm;
    }
}

void writeSlipPdf(const Slip &slip, const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw PrintError(QStringLiteral("无法创建文件夹 %1").arg(QDir::toNativeSeparators(folder)));
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(600);
        writer.setTitle(slip.documentName);
        writer.setCreator(QStringLiteral("shoppos"));
        writer.setPageLayout(QPageLayout(QPageSize(slipPageSize(slip), QPageSize::Millimeter, QStringLiteral("Custom")),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        paintSlip(slip, writer);
    }
    const QByteArray mended = mendCjkCharacterMaps(pdf.data());
    // QSaveFile replaces the file only on commit. A short write or a failed commit throws, and the
    // earlier file stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PrintError(slipError(path, file.errorString()));
    if (file.write(mended) != mended.size() || !file.commit())
        throw PrintError(slipError(path, file.errorString()));
}

QString dayReportArchivePath(const QString &programFolder, const QDate &from, const QDate &to)
{
    const QString format = QStringLiteral("yyyyMMdd");
    // A single day gives day-yyyyMMdd. A range gives both ends joined by a hyphen and is filed
    // under the month of `to`.
    const QString name = from == to ? from.toString(format) : from.toString(format) + QLatin1Char('-') + to.toString(format);
    // programFolder is joined without a separator, so it must end with one.
    return programFolder + QStringLiteral("reports/") + to.toString(QStringLiteral("yyyy-MM")) + QStringLiteral("/day-")
        + name + QStringLiteral(".pdf");
}
