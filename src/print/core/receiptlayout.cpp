/*
 * Reads a receipt layout from JSON into a ReceiptLayout, then lets the program find and change its
 * elements by name. load opens the file and hands its bytes to parse, which runs a fresh
 * LayoutReader. The reader checks the root keys, then the page, then each band and its elements,
 * and throws LayoutError at the first fault, naming the source in the message. While reading, it
 * keeps the layout-wide font as the default for elements and keeps one set of names across all
 * bands, so a name is unique in the whole layout. layoutFileName maps a report_type value to one
 * of two relative file names.
 */
#include "receiptlayout.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

// The file's format and version keys must match these exactly; a file of any other format or
// version is refused whole.
const QString kFormat = QStringLiteral("shoppos receipt layout");
constexpr int kVersion = 1;

// Reads one layout file's JSON; every fault names the file.
class LayoutReader {
public:
    explicit LayoutReader(QString source) : m_source(std::move(source)) {}

    ReceiptLayout read(const QByteArray &content)
    {
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(content, &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            const int line = int(content.left(parseError.offset).count('\n')) + 1;
            fail(QStringLiteral("第 %1 行:%2").arg(line).arg(parseError.errorString()));
        }
        // A top-level array or scalar parses without error but is not a layout.
        if (!doc.isObject())
            fail(QStringLiteral("不是帐单格式"));
        const QJsonObject root = doc.object();
        if (root.value(QStringLiteral("format")).toString() != kFormat)
            fail(QStringLiteral("不是帐单格式"));
        // toInt gives 0 for a missing or non-numeric version, so a file without the key fails
        // here.
        if (root.value(QStringLiteral("version")).toInt() != kVersion)
            fail(QStringLiteral("不支持的格式版本 %1").arg(root.value(QStringLiteral("version")).toVariant().toString()));
        // units may be left out, and then it means mm; any other value is refused because every
        // size is read as millimetres.
        const QString units = root.value(QStringLiteral("units")).toString(QStringLiteral("mm"));
        if (units != QStringLiteral("mm"))
            fail(QStringLiteral("单位必须是 mm"));

        ReceiptLayout layout;
        layout.name = root.value(QStringLiteral("name")).toString();
        layout.source = m_source;
        // Must be set before the bands are read, because readElement uses it as each element's
        // fallback font.
        m_font = root.value(QStringLiteral("font")).toString(QStringLiteral("宋体"));
        readPage(root.value(QStringLiteral("page")).toObject(), layout.page);

        const QJsonArray bands = root.value(QStringLiteral("bands")).toArray();
        QSet<QString> bandsSeen;
        // Bands may come in any order in the file. Each goes to its fixed slot, so the printed
        // order is always header, detail, summary.
        for (const QJsonValue &value : bands) {
            const QJsonObject band = value.toObject();
            const QString kind = band.value(QStringLiteral("band")).toString();
            LayoutBand *target = nullptr;
            if (kind == QStringLiteral("header"))
                target = &layout.header;
            else if (kind == QStringLiteral("detail"))
                target = &layout.detail;
            else if (kind == QStringLiteral("summary"))
                target = &layout.summary;
            else
                fail(QStringLiteral("未知的区域 \"%1\"").arg(kind));
            // This is checked after the kind is known, so an unknown name fails with its own
            // message. A second band of the same kind would otherwise add its elements to the
            // first band and overwrite its height.
            if (bandsSeen.contains(kind))
                fail(QStringLiteral("区域 %1 出现了两次").arg(kind));
            bandsSeen.insert(kind);
            // height is required; zero is allowed.
            target->height = number(band, QStringLiteral("height"), kind);
            if (target->height < 0)
                fail(QStringLiteral("区域 %1 的高度不能为负").arg(kind));
            for (const QJsonValue &element : band.value(QStringLiteral("elements")).toArray())
                target->elements.append(readElement(element.toObject()));
        }
        // All three bands must be present, even when empty, so a file that leaves one out is
        // refused rather than printed without it.
        for (const char *kind : {"header", "detail", "summary"})
            if (!bandsSeen.contains(QLatin1String(kind)))
                fail(QStringLiteral("缺少区域 %1").arg(QLatin1String(kind)));
        return layout;
    }

private:
    // Marked noreturn so that each check can fall through as if it passed: for example, target is
    // never used as null after an unknown kind.
    [[noreturn]] void fail(const QString &what) const
    {
        throw LayoutError(QStringLiteral("帐单格式文件 %1 有误:%2").arg(m_source, what));
    }

    double number(const QJsonObject &object, const QString &key, const QString &owner) const
    {
        const QJsonValue value = object.value(key);
        // Only JSON numbers pass; a numeric string such as "12" is refused.
        if (!value.isDouble())
            fail(QStringLiteral("%1 缺少数值 %2").arg(owner, key));
        return value.toDouble();
    }

    double optionalNumber(const QJsonObject &object, const QString &key, double fallback, const QString &owner) const
    {
        // A key that is present must still be a number; only an absent key takes the fallback.
        if (!object.contains(key))
            return fallback;
        return number(object, key, owner);
    }

    void readPage(const QJsonObject &page, PageSetup &setup) const
    {
        const QString owner = QStringLiteral("page");
        // A missing or non-object page arrives here as an empty object through toObject, and is
        // refused.
        if (page.isEmpty())
            fail(QStringLiteral("缺少 page"));
        setup.width = number(page, QStringLiteral("width"), owner);
        setup.height = number(page, QStringLiteral("height"), owner);
        if (setup.width <= 0 || setup.height <= 0)
            fail(QStringLiteral("纸张尺寸必须大于 0"));
        setup.margins = QMarginsF(optionalNumber(page, QStringLiteral("left"), 0, owner),
                                  optionalNumber(page, QStringLiteral("top"), 0, owner),
                                  optionalNumber(page, QStringLiteral("right"), 0, owner),
                                  optionalNumber(page, QStringLiteral("bottom"), 0, owner));
        // The int conversion truncates toward zero, so 2.9 gives 2 copies.
        setup.copies = int(optionalNumber(page, QStringLiteral("copies"), 1, owner));
        setup.documentName = page.value(QStringLiteral("document")).toString(QStringLiteral("Report"));
    }

    LayoutElement readElement(const QJsonObject &object)
    {
        LayoutElement e;
        e.name = object.value(QStringLiteral("name")).toString();
        // A name is required because the program finds elements by name to fill them.
        if (e.name.isEmpty())
            fail(QStringLiteral("有元素没有名称"));
        // m_names lasts for the whole read, so a name reused in a different band is refused too.
        if (m_names.contains(e.name))
            fail(QStringLiteral("元素 %1 出现了两次").arg(e.name));
        m_names.insert(e.name);

        const QString kind = object.value(QStringLiteral("kind")).toString();
        if (kind == QStringLiteral("label"))
            e.kind = ElementKind::Label;
        else if (kind == QStringLiteral("field"))
            e.kind = ElementKind::Field;
        else if (kind == QStringLiteral("line"))
            e.kind = ElementKind::Line;
        else
            fail(QStringLiteral("元素 %1 的类型 \"%2\" 未知").arg(e.name, kind));

        // The box must be an array of exactly four JSON numbers: left, top, width and height in mm
        // within the band.
        const QJsonArray box = object.value(QStringLiteral("box")).toArray();
        if (box.size() != 4)
            fail(QStringLiteral("元素 %1 的 box 需要四个数值").arg(e.name));
        for (const QJsonValue &v : box)
            if (!v.isDouble())
                fail(QStringLiteral("元素 %1 的 box 需要四个数值").arg(e.name));
        e.box = QRectF(box.at(0).toDouble(), box.at(1).toDouble(), box.at(2).toDouble(), box.at(3).toDouble());
        e.visible = object.value(QStringLiteral("visible")).toBool(true);

        // Lines read only style, dotted and weight; any text, font or alignment keys on a line are
        // ignored.
        if (e.kind == ElementKind::Line) {
            const QString style = object.value(QStringLiteral("style")).toString(QStringLiteral("single"));
            if (style != QStringLiteral("single") && style != QStringLiteral("double"))
                fail(QStringLiteral("线条 %1 的样式 \"%2\" 未知").arg(e.name, style));
            e.doubleLine = style == QStringLiteral("double");
            e.dotted = object.value(QStringLiteral("dotted")).toBool(false);
            // The weight is in points, 0.75 when absent; the renderer converts it to mm when
            // painting.
            e.lineWeight = optionalNumber(object, QStringLiteral("weight"), 0.75, e.name);
            return e;
        }

        if (e.kind == ElementKind::Label) {
            // A label's text must be a string but may be empty, unlike a field's column name.
            if (!object.value(QStringLiteral("text")).isString())
                fail(QStringLiteral("标签 %1 缺少 text").arg(e.name));
            e.text = object.value(QStringLiteral("text")).toString();
        } else {
            e.field = object.value(QStringLiteral("field")).toString();
            if (e.field.isEmpty())
                fail(QStringLiteral("字段 %1 缺少 field").arg(e.name));
        }
        // An element's own font key overrides the layout font read from the root.
        e.fontFamily = object.value(QStringLiteral("font")).toString(m_font);
        e.fontSize = number(object, QStringLiteral("size"), e.name);
        if (e.fontSize <= 0)
            fail(QStringLiteral("元素 %1 的字号必须大于 0").arg(e.name));
        e.bold = object.value(QStringLiteral("bold")).toBool(false);
        const QString align = object.value(QStringLiteral("align")).toString(QStringLiteral("left"));
        if (align == QStringLiteral("left"))
            e.align = TextAlign::Left;
        else if (align == QStringLiteral("right"))
            e.align = TextAlign::Right;
        else if (align == QStringLiteral("centre") || align == QStringLiteral("center"))
            e.align = TextAlign::Centre;
        else
            fail(QStringLiteral("元素 %1 的对齐方式 \"%2\" 未知").arg(e.name, align));
        // 0 when absent, which the renderer takes as no set limit, so the text may run to the
        // paper's edge.
        e.maxWidth = optionalNumber(object, QStringLiteral("maxWidth"), 0, e.name);
        return e;
    }

    QString m_source;
    QString m_font;
    QSet<QString> m_names;
};

} // namespace

ReceiptLayout ReceiptLayout::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw LayoutError(QStringLiteral("无法读取帐单格式文件 %1:%2").arg(path, file.errorString()));
    // The path is passed as the source, so every message names the file that was opened.
    return parse(file.readAll(), path);
}

ReceiptLayout ReceiptLayout::parse(const QByteArray &content, const QString &source)
{
    return LayoutReader(source).read(content);
}

LayoutElement *ReceiptLayout::element(const QString &name)
{
    // Searches the header, then detail, then summary, and returns the first match. In a layout
    // read from a file, names are unique, so there is at most one.
    for (LayoutBand *band : {&header, &detail, &summary})
        for (LayoutElement &e : band->elements)
            if (e.name == name)
                return &e;
    return nullptr;
}

const LayoutElement *ReceiptLayout::element(const QString &name) const
{
    // Reuses the non-const search. The cast adds write access that this overload never uses, since
    // it returns a const pointer.
    return const_cast<ReceiptLayout *>(this)->element(name);
}

void ReceiptLayout::setText(const QString &name, const QString &text)
{
    LayoutElement *e = element(name);
    // A field or line of that name counts as missing, because only a label prints its text member.
    if (!e || e->kind != ElementKind::Label)
        throw LayoutError(QStringLiteral("帐单格式文件 %1 中没有标签 %2").arg(source, name));
    e->text = text;
}

QString layoutFileName(double reportType)
{
    // Only exactly 0 selects the plain receipt; 1, 2 or 0.5 all select the other file. Both names
    // are relative, and layoutPath joins them to the program folder.
    return reportType == 0 ? QStringLiteral("rtf/sale_report.rtf") : QStringLiteral("rtf/sale_report1.rtf");
}
