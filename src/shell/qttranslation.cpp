#include "qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QTranslator *installQtChinese(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    // "qt_zh_CN" gathers the catalogues of every Qt module (qtbase_zh_CN ...).
    if (!translator->load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}
