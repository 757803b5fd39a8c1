/*
 * Builds the receipt printer settings form and keeps it in step with the options. The constructor
 * creates the widgets and fills them with load() before connecting any signal. After that, each
 * widget change is written to the options at once, while m_loading keeps later calls to load()
 * from writing values back. The device field is checked only when editing finishes: bad text
 * reverts to the stored value. The test button first commits a typed device, then prints through
 * this box's own ReceiptPrinting.
 */
#include "printerchoice.h"

#include "formkit.h"
#include "receiptoutput.h"
#include "rawprinter.h"
#include "receiptprinting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PrinterChoiceBox::PrinterChoiceBox(Shell &shell, QWidget *parent)
    : QGroupBox(QStringLiteral("小票打印机"), parent)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("PrinterChoiceBox"));
    // The box serves as both the window for dialogs and the parent, so the printing object lives
    // exactly as long as the form.
    m_printing = new ReceiptPrinting(m_shell, this, this);

    device = new QLineEdit(this);
    device->setObjectName(QStringLiteral("device"));
    device->setPlaceholderText(QStringLiteral("留空:系统打印机"));
    device->setToolTip(QStringLiteral("直连热敏打印机:/dev/usb/lp0、tcp://192.168.1.100:9100 或 cups:队列名"));
    mode = new QComboBox(this);
    mode->setObjectName(QStringLiteral("mode"));
    mode->addItem(QStringLiteral("文字(清晰快速)"), printkeys::textMode);
    mode->addItem(QStringLiteral("图像(与预览相同)"), printkeys::imageMode);
    cut = new QCheckBox(QStringLiteral("每份打印后切纸"), this);
    cut->setObjectName(QStringLiteral("cut"));
    drawer = new QCheckBox(QStringLiteral("结帐后打开钱箱"), this);
    drawer->setObjectName(QStringLiteral("drawer"));
    testButton = new QPushButton(QStringLiteral("测试打印"), this);
    testButton->setObjectName(QStringLiteral("testButton"));

    auto *deviceLabel = new QLabel(QStringLiteral("打印机设备:"), this);
    deviceLabel->setBuddy(device);
    auto *modeLabel = new QLabel(QStringLiteral("打印方式:"), this);
    modeLabel->setBuddy(mode);
    auto *form = new QFormLayout(this);
    form->addRow(deviceLabel, device);
    form->addRow(modeLabel, mode);
    form->addRow(QString(), cut);
    form->addRow(QString(), drawer);
    form->addRow(QString(), testButton);

    // load runs before the connections below exist, so filling the widgets here triggers no
    // writes.
    load();

    connect(device, &QLineEdit::editingFinished, this, &PrinterChoiceBox::deviceChanged);
    // The stored value is the item's data key, not its visible text.
    connect(mode, &QComboBox::currentIndexChanged, this, [this] {
        write(&Options::printer_mode, mode->currentData().toString());
    });
    connect(cut, &QCheckBox::toggled, this, [this](bool on) { write(&Options::printer_cut, on); });
    connect(drawer, &QCheckBox::toggled, this, [this](bool on) { write(&Options::printer_drawer, on); });
    connect(testButton, &QPushButton::clicked, this, [this] {
        deviceChanged(); // a device typed but not yet left counts
        m_printing->testPrint();
    });
}

// m_loading stays set until updateEnabled has run, so every widget change load causes is ignored
// by write().
void PrinterChoiceBox::load()
{
    m_loading = true;
    const ReceiptOutput s = ReceiptOutput::fromOptions(m_shell.options());
    device->setText(s.device);
    // Index 1 is the image item, matching the order the items were added. Any other mode shows
    // text.
    mode->setCurrentIndex(s.mode == ReceiptOutput::Mode::Image ? 1 : 0);
    cut->setChecked(s.cut);
    drawer->setChecked(s.drawer);
    updateEnabled();
    m_loading = false;
}

void PrinterChoiceBox::write(const OptionMember &option, const QVariant &value)
{
    if (m_loading)
        return;
    formkit::guard(m_shell.prompter, [&] { m_shell.writeOption(option, value); });
}

void PrinterChoiceBox::deviceChanged()
{
    // editingFinished also fires when focus leaves without an edit. An unchanged trimmed value
    // therefore only refreshes the enabled state, with no validation or write.
    const QString text = device->text().trimmed();
    const QString stored = ReceiptOutput::fromOptions(m_shell.options()).device;
    if (text == stored) {
        updateEnabled();
        return;
    }
    QString why;
    // An unparsable device shows the parser's reason and puts the stored value back, so the field
    // never shows a device that was not saved.
    if (!PrinterDevice::parse(text, &why)) {
        m_shell.prompter.message(why);
        device->setText(stored);
    } else {
        write(&Options::printer_device, text);
        // The trimmed text is written back so the field shows exactly what was stored.
        device->setText(text);
    }
    updateEnabled();
}

void PrinterChoiceBox::updateEnabled()
{
    // Mode, cut and drawer act on a thermal printer reached directly.
    const bool raw = !device->text().trimmed().isEmpty();
    mode->setEnabled(raw);
    cut->setEnabled(raw);
    drawer->setEnabled(raw);
}
