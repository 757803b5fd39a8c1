// The program's style: a group-box title is given the room its text needs,
// whatever the first character's ink.

#include "shopstyle.h"

#include <QGroupBox>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QtTest>

class ShopStyleTest : public QObject {
    Q_OBJECT
private slots:
    void groupTitleFitsItsText_data();
    void groupTitleFitsItsText();
};

void ShopStyleTest::groupTitleFitsItsText_data()
{
    QTest::addColumn<QString>("title");
    // The three rows open the title with a full-width bracket, with a Chinese character and with a
    // Latin bracket. This way the check does not depend on how the first character's ink sits.
    QTest::newRow("full-width bracket first") << QStringLiteral("【休闲裤】所属记录表");
    QTest::newRow("plain") << QStringLiteral("对【休闲裤】的子记录名称操作");
    QTest::newRow("Latin") << QStringLiteral("[A01] sizes");
}

void ShopStyleTest::groupTitleFitsItsText()
{
    QFETCH(QString, title);
    // ShopStyle is stacked on Fusion, so the label rectangle comes from ShopStyle's handling over
    // Fusion's metrics.
    ShopStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    QGroupBox box(title);
    box.setStyle(&style);
    box.resize(600, 200);
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = title;
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    // The label rectangle must be at least as wide as the title's horizontal advance in the box's
    // own font.
    const QRect label = style.subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    QVERIFY2(label.width() >= box.fontMetrics().horizontalAdvance(title),
             qPrintable(QStringLiteral("%1 < %2").arg(label.width()).arg(box.fontMetrics().horizontalAdvance(title))));
    // The box goes back to the application style before the locals are destroyed.
    box.setStyle(nullptr);
}

QTEST_MAIN(ShopStyleTest)
#include "tst_shopstyle.moc"
