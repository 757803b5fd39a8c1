#pragma once
// A receipt layout: the page, the three bands and their elements in
// millimetres, as a layout file of the rtf folder holds them. Elements are
// addressed by name, so the program fills its value labels before printing.
//
// The file is this program's own readable format (JSON): the page settings,
// the layout's font, and the bands header, detail and summary, each with its
// height and its elements. An element is a label (fixed or value text), a
// field (a column of the bill lines) or a line.

#include <QByteArray>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <QVector>
#include <stdexcept>

// A receipt that could not be printed or written; the message is Chinese.
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// A layout file that is missing, unreadable or not a receipt layout, or an
// element the program needs that the layout lacks.
class LayoutError : public PrintError {
public:
    using PrintError::PrintError;
};

enum class ElementKind { Label, Field, Line };
enum class TextAlign { Left, Centre, Right };

struct LayoutElement {
    QString name;
    ElementKind kind = ElementKind::Label;
    QString text;           // a label's text
    QString field;          // a field's column
    QString fontFamily;     // the layout's font unless the element names its own
    double fontSize = 8;    // points
    bool bold = false;
    TextAlign align = TextAlign::Left;
    QRectF box;             // left, top, width, height within the band, mm
    double maxWidth = 0;    // a longer text is cut to this width (mm); 0: up to the paper's edge
    bool visible = true;
    // Lines run along the top of their box.
    bool doubleLine = false;
    bool dotted = false;
    double lineWeight = 0.75; // points
};

enum class BandKind { Header, Detail, Summary };

struct LayoutBand {
    BandKind kind = BandKind::Header;
    double height = 0; // mm
    QVector<LayoutElement> elements;
};

struct PageSetup {
    double width = 58;          // mm
    double height = 279.401;    // mm
    QMarginsF margins{1.3, 2.5, 2.0, 6.35}; // left, top, right, bottom, mm
    int copies = 2;
    QString documentName = QStringLiteral("Report");

    double printableWidth() const { return width - margins.left() - margins.right(); }
};

class ReceiptLayout {
public:
    // Reads a layout file. Throws LayoutError naming the file and the fault.
    static ReceiptLayout load(const QString &path);
    // Reads layout text; `source` names it in error messages.
    static ReceiptLayout parse(const QByteArray &content, const QString &source);

    QString name;               // the layout's own title
    QString source;             // the file it came from
    PageSetup page;
    LayoutBand header{BandKind::Header, 0, {}};
    LayoutBand detail{BandKind::Detail, 0, {}};
    LayoutBand summary{BandKind::Summary, 0, {}};

    // The element of that name in any band, or nullptr.
    LayoutElement *element(const QString &name);
    const LayoutElement *element(const QString &name) const;
    // Sets a label's text. Throws LayoutError when the layout has no label of
    // that name, since the program relies on finding it.
    void setText(const QString &name, const QString &text);
    // The bands from top to bottom.
    QVector<const LayoutBand *> bands() const { return {&header, &detail, &summary}; }
};

// The layout file for a report_type value: 0 the plain receipt, anything
// else the one that also prints each line's article number, colour and size.
QString layoutFileName(double reportType);
