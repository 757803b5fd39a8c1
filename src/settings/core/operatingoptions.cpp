/*
 * Copies the counter switches out of the running Shell options, and writes them back one key at a
 * time through Shell::writeOption.
 */
#include "operatingoptions.h"

#include "shell.h"

OperatingOptions OperatingOptions::current(const Shell &shell)
{
    OperatingOptions o;
    o.autoInputPrice = shell.options().auto_input_price;
    o.canModify = shell.options().can_modidy;
    o.memberFunctions = shell.options().vipscore;
    o.stockModule = shell.options().admin;
    o.negativeStock = shell.options().overflow_store;
    o.saleToOne = shell.options().sale_to_one;
    o.roundingMode = shell.options().checkup_type;
    return o;
}

void OperatingOptions::save(Shell &shell) const
{
    shell.writeOption(&Options::auto_input_price, autoInputPrice);
    shell.writeOption(&Options::can_modidy, canModify);
    shell.writeOption(&Options::vipscore, memberFunctions);
    shell.writeOption(&Options::admin, stockModule);
    shell.writeOption(&Options::sale_to_one, saleToOne);
    shell.writeOption(&Options::checkup_type, roundingMode);
    // This key is written last, as the stock module switch ANDed with the negative stock switch.
    // For example, stockModule false and negativeStock true writes false.
    shell.writeOption(&Options::overflow_store, stockModule && negativeStock);
}
