/*
 * Builds the receipts that the outputs print from. prepareReceipt loads the layout that
 * report_type chooses from the program folder, pairs it with the bill and the configured margins,
 * and fills its labels for a checkout or for a reprint. thermalBytes passes a prepared receipt
 * either to escPosImage, as a renderer, or to escPosText, as the layout and its lines. testReceipt
 * builds a small layout in code and reads no file. The small helpers read the shop texts, margins,
 * copies and layout path from the shell's options.
 */
#include "receiptjob.h"

#include "shell.h"

#include <algorithm>
#include <cmath>

ShopTexts shopTexts(const Shell &shell)
{
    return {shell.options().shop_title, shell.options().shop_address, shell.options().shop_phone};
}

QMarginsF receiptMargins(const Options &options)
{
    return {options.page_left, options.page_top, options.page_right, options.page_bottom};
}

int receiptCopies(const Options &options)
{
    // lround rounds half away from zero before the floor of one is applied: 2.4 gives 2 and 2.5
    // gives 3, while 0 or a negative value still gives one copy.
    return std::max(1, int(std::lround(options.page_copies)));
}

QString layoutPath(const Shell &shell)
{
    return shell.programFolder + layoutFileName(shell.options().report_type);
}

PreparedReceipt prepareReceipt(const Shell &shell, ReceiptBill bill, ReceiptFilling filling)
{
    // The bill is moved into the receipt, so the caller's value is left moved-from. load can throw
    // LayoutError before any filling starts.
    PreparedReceipt receipt{std::move(bill), ReceiptLayout::load(layoutPath(shell)), receiptMargins(shell.options())};
    if (filling == ReceiptFilling::Reprint)
        fillForReprint(receipt.layout, receipt.bill, shopTexts(shell), shell.rounding());
    else
        fillAfterCheckout(receipt.layout, receipt.bill, shopTexts(shell), shell.rounding());
    return receipt;
}

QByteArray thermalBytes(const PreparedReceipt &receipt, ReceiptOutput::Mode mode, const EscPosJob &job)
{
    // Image mode hands on the whole rendered receipt; every other mode sends the layout and the
    // bill lines as text.
    if (mode == ReceiptOutput::Mode::Image)
        return escPosImage(receipt.renderer(), job);
    return escPosText(receipt.layout, receipt.bill.lines, job);
}

namespace {

LayoutElement testLabel(const QString &name, const QString &text, double size, bool bold, TextAlign align,
                        const QRectF &box)
{
    LayoutElement e;
    e.name = name;
    e.kind = ElementKind::Label;
    e.text = text;
    // The family is the layout default name, which receiptFont maps to the CJK serif family.
    e.fontFamily = QStringLiteral("宋体");
    e.fontSize = size;
    e.bold = bold;
    e.align = align;
    e.box = box;
    return e;
}

} // namespace

PreparedReceipt testReceipt(const Shell &shell, const QString &printerText, const QString &modeText)
{
    ReceiptLayout layout;
    layout.name = QStringLiteral("测试打印");
    layout.page.margins = receiptMargins(shell.options());
    layout.page.copies = 1;
    // Centred labels span the printable width, so they sit midway between the configured margins.
    const double width = layout.page.printableWidth();
    const QString now = dateTimeText(shell.clock.now());
    auto &band = layout.header.elements;
    band.append(testLabel(QStringLiteral("ppLabel1"), shell.options().shop_title, 16, true, TextAlign::Centre, {0, 1.0, width, 6.4}));
    band.append(testLabel(QStringLiteral("title"), QStringLiteral("测试打印"), 12, true, TextAlign::Centre, {0, 8.2, width, 4.8}));
    band.append(testLabel(QStringLiteral("printer"), QStringLiteral("打印机:"), 8, false, TextAlign::Left, {0.8, 14.3, 12, 3.2}));
    band.append(testLabel(QStringLiteral("device"), printerText, 8, false, TextAlign::Left, {0.8, 18.0, 40, 3.2}));
    band.append(testLabel(QStringLiteral("mode"), QStringLiteral("打印模式:") + modeText, 8, false, TextAlign::Left, {0.8, 21.7, 40, 3.2}));
    band.append(testLabel(QStringLiteral("time"), QStringLiteral("时间:") + now, 8, false, TextAlign::Left, {0.8, 25.4, 40, 3.2}));
    LayoutElement rule;
    rule.name = QStringLiteral("rule");
    rule.kind = ElementKind::Line;
    // The rule is inset by 0.265 mm at each side, and subtracting 0.53 from the width keeps its
    // right end the same distance from the edge.
    rule.box = QRectF(0.265, 29.6, width - 0.53, 2.381);
    band.append(rule);
    band.append(testLabel(QStringLiteral("thanks"), QStringLiteral("谢谢惠顾"), 12, true, TextAlign::Centre, {0, 31.1, width, 4.8}));
    // A 37 mm header covers the thanks label, whose box ends at 31.1 + 4.8 = 35.9 mm. Detail and
    // summary stay empty at height zero, so only this band prints.
    layout.header.height = 37.0;
    // An empty bill gives no detail rows. The margins are passed again because the renderer takes
    // them separately from the layout.
    return {ReceiptBill{}, layout, layout.page.margins};
}
