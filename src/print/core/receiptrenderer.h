#pragma once
// Lays a filled receipt layout out on pages and draws it with QPainter on
// any paint device: a printer, a PDF file, a preview, an image.
//
// Every text sizes itself to its content: a left-aligned text starts at its
// element's left edge, a right-aligned one ends at left + width, a centred
// one is centred on left + width / 2. A text wider than the element allows
// (its maxWidth, else the paper's edge) is cut with an ellipsis.

#include "receiptbill.h"
#include "receiptlayout.h"

#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QVector>

class QIODevice;
class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

// One band as it prints: the band and the record that fills its fields.
struct BandRun {
    const LayoutBand *band = nullptr;
    ReceiptRecord record;
};

// The header, one detail band per record, and the summary, in print order.
QVector<BandRun> bandRuns(const ReceiptLayout &layout, const QVector<ReceiptRecord> &records);

// The text an element prints on one band: a label's text, a field's value as
// plain text; line breaks become blanks.
QString elementText(const LayoutElement &element, const ReceiptRecord &record);

// The font of a text element. 宋体 (SimSun) is drawn in Noto Serif CJK SC,
// the Chinese serif font Debian ships, so no glyph prints as a box.
QFont receiptFont(const LayoutElement &element);

// An element where it lands on a page, in millimetres from the paper's top
// left corner. For a text, the box is the text's own extent.
struct PlacedElement {
    QString name;
    ElementKind kind = ElementKind::Label;
    QString text;     // as drawn, cut when it was too long
    QRectF box;
    QFont font;
    bool doubleLine = false;
    bool dotted = false;
    double lineWeight = 0.75; // points
};

struct PlacedPage {
    QVector<PlacedElement> elements;
    // The element of that name on this page (the first one of a detail
    // field), or nullptr.
    const PlacedElement *find(const QString &name) const;
    QVector<const PlacedElement *> findAll(const QString &name) const;
};

class ReceiptRenderer {
public:
    // `margins` replace the layout's own (the options set them at print time).
    ReceiptRenderer(const ReceiptLayout &layout, QVector<ReceiptRecord> records, const QMarginsF &margins);

    // Paged: the layout's paper length, the header at the top of each page.
    // Continuous: one page exactly as long as the receipt (a roll).
    enum class Paging { Paged, Continuous };

    // Lays the receipt out, measuring texts for the given device.
    QVector<PlacedPage> place(const QPaintDevice &device, Paging paging = Paging::Paged) const;
    // The paper size of a page, mm.
    QSizeF pageSize(Paging paging = Paging::Paged) const;
    // The height the bands take with this many records, mm.
    double contentHeight() const;

    // Draws one placed page; the painter works in the device's own pixels
    // with the page's top left corner at the origin.
    static void paintPage(QPainter &painter, const PlacedPage &page);

    // Draws every page on a printer or PDF writer already set up for the
    // paper; throws PrintError when the device cannot be painted on.
    void paint(QPagedPaintDevice &device, Paging paging = Paging::Paged) const;
    // A PDF of the receipt, written to `out`.
    void writePdf(QIODevice &out) const;
    // The receipt on an image of `dotsPerMm` resolution; a continuous image
    // covers only what prints between the left and right margins.
    QImage renderImage(double dotsPerMm, Paging paging = Paging::Paged) const;

    const ReceiptLayout &layout() const { return m_layout; }
    const QMarginsF &margins() const { return m_margins; }

private:
    void placeBand(const QPaintDevice &device, const BandRun &run, double top, PlacedPage &page) const;

    ReceiptLayout m_layout;
    QVector<ReceiptRecord> m_records;
    QMarginsF m_margins;
};
