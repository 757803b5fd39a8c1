#include "qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool installQtChinese(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app); // owned by the application
    // "qt_zh_CN" gathers the catalogues of every Qt module (qtbase_zh_CN ...).
    if (!translator->load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
