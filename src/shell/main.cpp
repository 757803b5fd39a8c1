// shoppos: the counter and back-office program of a small garment shop.
// Its only input is its own folder: saldate.db, main.ini, skin/ and rtf/.

#include "database.h"
#include "mainwindow.h"
#include "options.h"
#include "dialogprompter.h"
#include "qttranslation.h"
#include "shell.h"
#include "shopstyle.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    installQtChinese(app);
    useChineseLocale();
    QApplication::setStyle(new ShopStyle); // owned by the application
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(13);
    QApplication::setFont(font);

    const QString folder = QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
    const Options options = Options::load(IniFile(folder + QStringLiteral("main.ini")));

    std::unique_ptr<Database> db;
    try {
        db = std::make_unique<Database>(folder + QStringLiteral("saldate.db"));
    } catch (const DbError &e) {
        QMessageBox::critical(nullptr, QStringLiteral("禾川") + options.type + QStringLiteral("商铺POS系统"),
                              QStringLiteral("无法打开数据库 saldate.db:\n") + QString::fromUtf8(e.what()));
        return 1;
    }

    SystemClock clock;
    DialogPrompter prompter(nullptr, QString());
    Shell shell(*db, clock, prompter, options, folder);
    prompter.setTitle(shell.appTitle());
    MainWindow window(shell);
    prompter.setParent(&window);
    window.show();
    return app.exec();
}
