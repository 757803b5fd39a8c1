/*
 * Puts Qt's built-in texts and locale formatting into Chinese by installing the bundled zh_CN
 * catalogue and setting the process-wide default locale.
 */
#include "qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator *installQtChinese(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    // "qt_zh_CN" gathers the catalogues of every Qt module (qtbase_zh_CN ...).
    if (!translator->load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        // Either failure frees the translator, so the caller gets null and nothing half-installed
        // remains.
        delete translator;
        return nullptr;
    }
    return translator;
}

void useChineseLocale()
{
    QLocale chinese(QLocale::Chinese, QLocale::China);
    chinese.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(chinese);
}
