/*
 * Lays out and draws a receipt from a layout, its bill records and the margins. place walks the
 * bands in order (the header, one detail per record, then the summary) and calls placeBand for
 * each. placeBand measures texts on the target device and fixes every element to a box in
 * millimetres on its page. paintPage then converts those boxes to device pixels and draws them.
 * paint drives a paged device, writePdf runs paint on a QPdfWriter and passes the bytes through
 * mendCjkCharacterMaps, and renderImage paints the same pages into one tall image.
 */
#include "receiptrenderer.h"

#include "pdftext.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;
const QString kChineseSerif = QStringLiteral("Noto Serif CJK SC");

// Converts millimetres to device pixels: at 203 dpi, 10 mm is 10 × 203 / 25.4 ≈ 79.9 px.
double mmToPx(double mm, int dpi)
{
    return mm * dpi / kMmPerInch;
}

double pxToMm(double px, int dpi)
{
    return px * kMmPerInch / dpi;
}

// One point is 1/72 inch, so 0.75 pt is about 0.265 mm.
double pointsToMm(double points)
{
    return points * kMmPerInch / kPointsPerInch;
}

// How wide a text may grow from its anchor before it is cut.
double roomFor(const LayoutElement &e, double printableWidth)
{
    // An explicit maxWidth wins; otherwise the room runs from the text's anchor to the printable
    // edges.
    if (e.maxWidth > 0)
        return e.maxWidth;
    switch (e.align) {
    case TextAlign::Left:
        // Left-aligned text grows rightward, from the box's left edge to the printable edge.
        return printableWidth - e.box.left();
    case TextAlign::Right:
        // Right-aligned text grows leftward, so its room is everything to the left of its right
        // edge.
        return e.box.right();
    case TextAlign::Centre:
        // Centred text grows equally both ways, so the nearer edge limits it: a centre 10 mm from
        // the left on a 50 mm width gives 20 mm.
        return 2 * std::min(e.box.center().x(), printableWidth - e.box.center().x());
    }
    // Reached only for a value outside the three alignments.
    return printableWidth;
}

} // namespace

QVector<BandRun> bandRuns(const ReceiptLayout &layout, const QVector<ReceiptRecord> &records)
{
    QVector<BandRun> runs;
    // The header and summary get an empty record; only detail runs carry a bill line.
    runs.append(BandRun{&layout.header, {}});
    for (const ReceiptRecord &record : records)
        runs.append(BandRun{&layout.detail, record});
    runs.append(BandRun{&layout.summary, {}});
    return runs;
}

QString elementText(const LayoutElement &element, const ReceiptRecord &record)
{
    // Lines, and any other kind, give empty text.
    QString text;
    if (element.kind == ElementKind::Label)
        text = element.text;
    else if (element.kind == ElementKind::Field)
        text = plainText(record.value(element.field));
    // CR LF is replaced first so that it becomes one space, not two. Each text is drawn at a
    // single baseline, so line breaks would not print as breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

QFont receiptFont(const LayoutElement &element)
{
    const QString family = element.fontFamily;
    QStringList families;
    // An empty family or any of the default Chinese family names maps to the CJK serif alone. Any
    // other family keeps the serif as a fallback for characters it lacks.
    if (family.isEmpty() || family == QStringLiteral("宋体") || family == QStringLiteral("新宋体")
        || family.compare(QStringLiteral("SimSun"), Qt::CaseInsensitive) == 0)
        families << kChineseSerif;
    else
        families << family << kChineseSerif;
    QFont font(families.first());
    font.setFamilies(families);
    font.setPointSizeF(element.fontSize);
    font.setBold(element.bold);
    // The same shapes on paper, in the PDF and in the preview.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Chinese and Latin need no shaping; without it every glyph is the
    // font's own for its character, so a PDF's text reads back as printed
    // (contextual digit forms after a letter had no character to map to).
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

const PlacedElement *PlacedPage::find(const QString &name) const
{
    for (const PlacedElement &e : elements)
        if (e.name == name)
            return &e;
    return nullptr;
}

QVector<const PlacedElement *> PlacedPage::findAll(const QString &name) const
{
    QVector<const PlacedElement *> found;
    for (const PlacedElement &e : elements)
        if (e.name == name)
            found.append(&e);
    return found;
}

ReceiptRenderer::ReceiptRenderer(const ReceiptLayout &layout, QVector<ReceiptRecord> records, const QMarginsF &margins)
    : m_layout(layout)
    , m_records(std::move(records))
    , m_margins(margins)
{
}

double ReceiptRenderer::contentHeight() const
{
    return m_layout.header.height + m_records.size() * m_layout.detail.height + m_layout.summary.height;
}

QSizeF ReceiptRenderer::pageSize(Paging paging) const
{
    if (paging == Paging::Continuous)
        return {m_layout.page.width, m_margins.top() + contentHeight() + m_margins.bottom()};
    return {m_layout.page.width, m_layout.page.height};
}

void ReceiptRenderer::placeBand(const QPaintDevice &device, const BandRun &run, double top, PlacedPage &page) const
{
    // Computed from the renderer's margins rather than the layout's page margins, so the caller's
    // margins decide the room.
    const double printable = m_layout.page.width - m_margins.left() - m_margins.right();
    const int dpiX = device.logicalDpiX();
    const int dpiY = device.logicalDpiY();
    // The texts of the band at their layout places first; the ones that grew
    // past their own element are fitted between their neighbours after.
    struct Text {
        const LayoutElement *element;
        PlacedElement placed;
        QString full;       // the whole text, before any cut
        double left = 0;    // mm from the printable area's left edge
        double width = 0;
    };
    QVector<Text> texts;
    // top is the band's offset below the page's first band; adding the top margin gives page
    // coordinates in mm.
    const double y0 = m_margins.top() + top;
    for (const LayoutElement &e : run.band->elements) {
        if (!e.visible)
            continue;
        PlacedElement placed;
        placed.name = e.name;
        placed.kind = e.kind;
        const double y = y0 + e.box.top();
        if (e.kind == ElementKind::Line) {
            // Lines keep their box as given; they are never measured or moved.
            placed.box = QRectF(m_margins.left() + e.box.left(), y, e.box.width(), e.box.height());
            placed.doubleLine = e.doubleLine;
            placed.dotted = e.dotted;
            placed.lineWeight = e.lineWeight;
            page.elements.append(placed);
            continue;
        }
        placed.font = receiptFont(e);
        const QFontMetricsF metrics(placed.font, &device);
        // A negative room, from a box that lies past the printable edge, is taken as zero.
        const double room = std::max(0.0, roomFor(e, printable));
        Text t{&e, placed, elementText(e, run.record)};
        QString text = t.full;
        double width = pxToMm(metrics.horizontalAdvance(text), dpiX);
        if (width > room) {
            // The text is elided to the room in device pixels, then measured again, because the
            // cut text with its ellipsis has a width of its own.
            text = metrics.elidedText(text, Qt::ElideRight, mmToPx(room, dpiX));
            width = pxToMm(metrics.horizontalAdvance(text), dpiX);
        }
        // The anchor depends on alignment: a right-aligned box at left 30 mm, 20 mm wide, with
        // text 12 mm wide puts the text at 50 − 12 = 38 mm.
        double left = e.box.left();
        if (e.align == TextAlign::Right)
            left = e.box.right() - width;
        else if (e.align == TextAlign::Centre)
            left = e.box.center().x() - width / 2;
        t.placed.text = text;
        t.left = left;
        t.width = width;
        // The height is the font's line height, not the box's, so overlaps between texts are
        // judged on what actually prints.
        t.placed.box = QRectF(m_margins.left() + left, y, width, pxToMm(metrics.height(), dpiY));
        texts.append(t);
    }

    // A value wider than its element (a large amount, a long name) never
    // prints over another text of its line: it moves along its line within
    // the paper, then is drawn smaller, and only then cut.
    constexpr double kGap = 0.5;       // mm between two texts
    constexpr double kSmallest = 5.0;  // points: still readable on a receipt
    // Two texts share a line when they overlap by more than half a line;
    // the leading of lines printed one under the other touches less.
    const auto sameLine = [](const QRectF &a, const QRectF &b) {
        const double shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
        return shared > std::min(a.height(), b.height()) / 2;
    };
    for (Text &t : texts) {
        const LayoutElement &e = *t.element;
        // Texts that fit their own box, within 0.01 mm of rounding, stay where they are.
        if (t.width <= e.box.width() + 0.01)
            continue;
        // lo and hi start at the printable edges and close in as neighbours on this text's line
        // are found.
        double lo = 0;
        double hi = printable;
        bool crowded = false;
        for (const Text &other : texts) {
            if (&other == &t || !sameLine(t.placed.box, other.placed.box))
                continue;
            const double otherLeft = other.left;
            const double otherRight = other.left + other.width;
            // Neighbours are assigned to a side by their element's box centre, not by where they
            // were placed, so the bounds keep the layout's order even when placed texts overlap.
            if (other.element->box.center().x() < e.box.center().x())
                lo = std::max(lo, otherRight + kGap);
            else
                hi = std::min(hi, otherLeft - kGap);
            // Only a real overlap with a neighbour starts the fitting; an oversized text with
            // clear space around it keeps its first place.
            if (otherLeft < t.left + t.width && t.left < otherRight)
                crowded = true;
        }
        if (!crowded)
            continue;
        QFont font = t.placed.font;
        QString text = t.full;
        double width = 0;
        const double slot = std::max(0.0, hi - lo);
        // Tries the full text at sizes falling by half a point until it fits the slot or reaches 5
        // pt: a 9 pt text tries 9, 8.5 and so on down to 5.
        for (double size = font.pointSizeF();; size -= 0.5) {
            font.setPointSizeF(std::max(size, kSmallest));
            width = pxToMm(QFontMetricsF(font, &device).horizontalAdvance(text), dpiX);
            if (width <= slot || size <= kSmallest)
                break;
        }
        const QFontMetricsF metrics(font, &device);
        // When the text is still too wide at the smallest size, it is cut to the slot instead.
        if (width > slot) {
            text = metrics.elidedText(text, Qt::ElideRight, mmToPx(slot, dpiX));
            width = pxToMm(metrics.horizontalAdvance(text), dpiX);
        }
        // As near its own anchor as the slot allows.
        double left = e.align == TextAlign::Right ? e.box.right() - width
                      : e.align == TextAlign::Centre ? e.box.center().x() - width / 2
                                                      : e.box.left();
        // The text is clamped into the range lo to hi − width. When the slot is narrower than the
        // text, the max holds the upper bound at lo, so the text starts just past its left
        // neighbour.
        left = std::clamp(left, lo, std::max(lo, hi - width));
        t.placed.font = font;
        t.placed.text = text;
        t.left = left;
        t.width = width;
        // The top stays on the band's line; only the left edge, width and height follow the new
        // font.
        t.placed.box = QRectF(m_margins.left() + left, t.placed.box.top(), width, pxToMm(metrics.height(), dpiY));
    }
    // Texts are appended after all of the band's lines, so within a band the texts are painted
    // over the lines.
    for (const Text &t : texts)
        page.elements.append(t.placed);
}

QVector<PlacedPage> ReceiptRenderer::place(const QPaintDevice &device, Paging paging) const
{
    // The body room of one page, which only paged placement consults.
    const double room = m_layout.page.height - m_margins.top() - m_margins.bottom();
    const bool paged = paging == Paging::Paged;
    QVector<PlacedPage> pages;
    double y = 0;
    bool pageHasBody = false;
    auto startPage = [&] {
        pages.append(PlacedPage{});
        y = 0;
        pageHasBody = false;
        // Every page starts with the header again, so a long bill repeats its head on each page.
        placeBand(device, {&m_layout.header, {}}, y, pages.last());
        y += m_layout.header.height;
    };
    // A band that does not fit goes to the next page, unless the page holds
    // nothing but its header (then no page could hold it).
    auto fits = [&](double height) { return !paged || !pageHasBody || y + height <= room; };

    startPage();
    for (const ReceiptRecord &record : m_records) {
        if (!fits(m_layout.detail.height))
            startPage();
        placeBand(device, {&m_layout.detail, record}, y, pages.last());
        y += m_layout.detail.height;
        pageHasBody = true;
    }
    // The summary also moves to a new page when it does not fit; like every band, it is never
    // split.
    if (!fits(m_layout.summary.height))
        startPage();
    placeBand(device, {&m_layout.summary, {}}, y, pages.last());
    return pages;
}

void ReceiptRenderer::paintPage(QPainter &painter, const PlacedPage &page)
{
    const int dpiX = painter.device()->logicalDpiX();
    const int dpiY = painter.device()->logicalDpiY();
    // Placed boxes are in mm, and each drawing converts them at the resolution of the painter's
    // own device.
    auto toPx = [&](const QPointF &mm) { return QPointF(mmToPx(mm.x(), dpiX), mmToPx(mm.y(), dpiY)); };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PlacedElement &e : page.elements) {
        if (e.kind == ElementKind::Line) {
            // The weight is in points. The pen runs along the box's top, half a weight down, so
            // its upper edge touches the top.
            const double weight = pointsToMm(e.lineWeight);
            QPen pen(Qt::black, mmToPx(weight, dpiY), e.dotted ? Qt::DotLine : Qt::SolidLine, Qt::FlatCap);
            painter.setPen(pen);
            const double y = e.box.top() + weight / 2;
            painter.drawLine(toPx({e.box.left(), y}), toPx({e.box.right(), y}));
            if (e.doubleLine)
                painter.drawLine(toPx({e.box.left(), y + 2 * weight}), toPx({e.box.right(), y + 2 * weight}));
            continue;
        }
        if (e.text.isEmpty())
            continue;
        painter.setPen(Qt::black);
        painter.setFont(e.font);
        const QFontMetricsF metrics(e.font, painter.device());
        const QPointF origin = toPx(e.box.topLeft());
        // The box top is the top of the text, but drawText takes the baseline, so the ascent is
        // added.
        painter.drawText(QPointF(origin.x(), origin.y() + metrics.ascent()), e.text);
    }
    painter.restore();
}

void ReceiptRenderer::paint(QPagedPaintDevice &device, Paging paging) const
{
    // Placement is measured on this same device before painting begins, so measured widths match
    // what is drawn.
    const QVector<PlacedPage> pages = place(device, paging);
    QPainter painter;
    if (!painter.begin(&device))
        throw PrintError(QStringLiteral("打印机无法开始打印"));
    for (int i = 0; i < pages.size(); ++i) {
        // The paged device begins on its first page, so a new page is requested only from the
        // second placed page on.
        if (i > 0 && !device.newPage())
            throw PrintError(QStringLiteral("打印机无法开始新的一页"));
        paintPage(painter, pages.at(i));
    }
    if (!painter.end())
        throw PrintError(QStringLiteral("打印没有完成"));
}

void ReceiptRenderer::writePdf(QIODevice &out) const
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        // The writer's 600 dpi is the resolution used for both measuring and painting. The page
        // comes from pageSize() with no PDF margins, because the placed boxes already include the
        // margins.
        writer.setResolution(600);
        writer.setTitle(m_layout.page.documentName);
        writer.setCreator(QStringLiteral("shoppos"));
        writer.setPageLayout(QPageLayout(QPageSize(pageSize(), QPageSize::Millimeter, QStringLiteral("Custom")),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        // The enclosing block ends the writer before the buffer is read.
        paint(writer);
    }
    // The finished PDF is passed through mendCjkCharacterMaps in full before any byte is written
    // to out.
    const QByteArray mended = mendCjkCharacterMaps(pdf.data());
    // A short write is reported as a failure; writeReceiptPdf then throws before committing its
    // QSaveFile.
    if (out.write(mended) != mended.size())
        throw PrintError(QStringLiteral("PDF 没有写完:") + out.errorString());
}

QImage ReceiptRenderer::renderImage(double dotsPerMm, Paging paging) const
{
    const bool continuous = paging == Paging::Continuous;
    const QSizeF page = pageSize(paging);
    // Continuous images take only the printable width and the content height; the margins are
    // taken out again by the shift further down.
    const double widthMm = continuous ? m_layout.page.width - m_margins.left() - m_margins.right() : page.width();
    const double pageHeightMm = continuous ? contentHeight() : page.height();

    // The image's resolution must be known before the texts are measured.
    QImage probe(1, 1, QImage::Format_RGB32);
    // dotsPerMm × 1000 gives dots per metre: 8 dots per mm is 8000, which the probe reports as
    // about 203 dpi.
    probe.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    probe.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    const QVector<PlacedPage> pages = place(probe, paging);

    const int pageHeightPx = int(std::ceil(pageHeightMm * dotsPerMm));
    // All pages are stacked in one image, each pageHeightPx tall, and the image is at least one
    // pixel high.
    QImage image(int(std::ceil(widthMm * dotsPerMm)), std::max(1, pageHeightPx * int(pages.size())),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(probe.dotsPerMeterX());
    image.setDotsPerMeterY(probe.dotsPerMeterY());
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int i = 0; i < pages.size(); ++i) {
        painter.save();
        painter.translate(0, i * pageHeightPx);
        if (continuous)
            painter.translate(-mmToPx(m_margins.left(), image.logicalDpiX()), -mmToPx(m_margins.top(), image.logicalDpiY()));
        paintPage(painter, pages.at(i));
        painter.restore();
    }
    return image;
}
