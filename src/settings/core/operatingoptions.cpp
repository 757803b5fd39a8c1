#include "operatingoptions.h"

#include "shell.h"

OperatingOptions OperatingOptions::current(const Shell &shell)
{
    OperatingOptions o;
    o.autoInputPrice = shell.priceAutoFill;
    o.canModify = shell.options.can_modidy;
    o.memberFunctions = shell.options.vipscore;
    o.stockModule = shell.options.admin;
    o.negativeStock = shell.options.overflow_store;
    o.saleToOne = shell.options.sale_to_one;
    o.roundingMode = shell.options.checkup_type;
    return o;
}

void OperatingOptions::save(Shell &shell) const
{
    const QString config = QStringLiteral("config");
    shell.writeOption(config, QStringLiteral("auto_input_price"), autoInputPrice);
    shell.writeOption(config, QStringLiteral("can_modidy"), canModify);
    shell.writeOption(config, QStringLiteral("vipscore"), memberFunctions);
    shell.writeOption(config, QStringLiteral("admin"), stockModule);
    shell.writeOption(config, QStringLiteral("sale_to_one"), saleToOne);
    shell.writeOption(config, QStringLiteral("checkup_type"), roundingMode);
    shell.writeOption(config, QStringLiteral("overflow_store"), stockModule && negativeStock);
    // The price auto-fill is never read from main.ini: it lives for this run.
    shell.priceAutoFill = autoInputPrice;
}
