// The rules behind the rates and options, salespeople, member cards and
// print settings pages, through their logic classes without widgets.

#include "cards.h"
#include "operatingoptions.h"
#include "optionsfixture.h"
#include "printsettings.h"
#include "rates.h"
#include "salespeople.h"
#include "scorebook.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A fixed today is passed to saveCard and used as the default start date, so whether a card is
// usable never depends on the real clock.
const QDate kToday(2026, 12, 13);

// Returns the first column of every row in query order; a query with no rows gives an empty list.
QVariantList column(Database &db, const QString &sql, const Params &params = {})
{
    QVariantList values;
    for (const QSqlRecord &r : db.rows(sql, params))
        values.append(r.value(0));
    return values;
}

// Builds an entry ready to save: category 金卡, the issued state text, and a start of kToday by
// default, so it is usable when saved with kToday.
CardEntry card(const QString &number, const QString &holder, const QDate &start = kToday)
{
    CardEntry e;
    e.number = number;
    e.holder = holder;
    e.category = QStringLiteral("金卡");
    e.state = MemberCards::stateText(MemberCards::State::Issued);
    e.startDate = start;
    return e;
}

} // namespace

// Each slot works on a fresh OptionsFixture, and through the logic classes only, with no widgets.
class TestOptions : public QObject {
    Q_OBJECT

private slots:
    void rateCheckedText_data();
    void rateCheckedText();
    void ratesShareNamesNeverValues();
    void rateAtOrBelowZeroRefusedEverywhere_data();
    void rateAtOrBelowZeroRefusedEverywhere();
    void rateNamedByItsTextWhenUnnamed();
    void oneDefaultRateAndDeletingItLeavesNone();

    void optionsWrittenInOrderAndActAtOnce();
    void negativeStockFollowsTheStockModule_data();
    void negativeStockFollowsTheStockModule();
    void switchesComeBackAfterARestart_data();
    void switchesComeBackAfterARestart();

    void salespersonNames_data();
    void salespersonNames();

    void categoriesAddedOnceWithTheirRate();
    void cardIdsCountUpFromOne_data();
    void cardIdsCountUpFromOne();
    void cardTakesItsCategoryRate_data();
    void cardTakesItsCategoryRate();
    void cardUsableByStateAndStartDate_data();
    void cardUsableByStateAndStartDate();
    void futureCardBecomesUsableAtStartOnItsDate();
    void cardStateButtons_data();
    void cardStateButtons();
    void modifyingWritesScoreAndKeepsTheId();
    void cardEditKeepsPointsEarnedMeanwhile_data();
    void cardEditKeepsPointsEarnedMeanwhile();
    void sameNamesWhateverCaseAndBlanks_data();
    void sameNamesWhateverCaseAndBlanks();
    void cardNumberIsOneCardsOnly_data();
    void cardNumberIsOneCardsOnly();
    void emptyCardFieldsRefused_data();
    void emptyCardFieldsRefused();
    void ratioKeptAsOneRow();
    void ratioAmountRefused_data();
    void ratioAmountRefused();
    void clearingScoresZeroesEveryCard();

    void printSettingsLoadedInShortestForm();
    void emptiedPrintFieldsSaveTheirDefaults();
    void printLayoutSavedAndReadBack();
    void printFieldThatIsNoNumberRefused_data();
    void printFieldThatIsNoNumberRefused();
    void printPageRoundTrip();
    void operatingOptionsRoundTrip_data();
    void operatingOptionsRoundTrip();
};

void TestOptions::rateCheckedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<bool>("aboveOne");
    // checkedText trims the text, and returns "1" for anything that has no single value.
    // isAboveOne is true only for the surcharge row.
    QTest::newRow("rate") << " 0.85 " << "0.85" << false;
    QTest::newRow("one") << "1" << "1" << false;
    QTest::newRow("surcharge") << "1.2" << "1.2" << true;
    QTest::newRow("emptied") << "" << "1" << false;
    QTest::newRow("letters") << "abc" << "1" << false;
    // Text is not read as far as it makes sense: "9折" and "0.8.5" both give "1" instead of 9 or
    // 0.8.
    QTest::newRow("lone point has no value") << "." << "1" << false;
    QTest::newRow("unit after the number") << "9折" << "1" << false;
    QTest::newRow("two points") << "0.8.5" << "1" << false;
}

void TestOptions::rateCheckedText()
{
    QFETCH(QString, typed);
    QFETCH(QString, checked);
    QFETCH(bool, aboveOne);
    // Both are static, so no database is needed.
    QCOMPARE(Rates::checkedText(typed), checked);
    QCOMPARE(Rates::isAboveOne(typed), aboveOne);
}

void TestOptions::rateAtOrBelowZeroRefusedEverywhere_data()
{
    QTest::addColumn<QString>("typed");
    // Zero and below are refused by both the rate list and the card categories, with the same
    // message and nothing written. " -0.5 " shows that blanks are trimmed before the check.
    QTest::newRow("pasted negative") << QStringLiteral(" -0.5 ");
    QTest::newRow("zero") << QStringLiteral("0");
    QTest::newRow("zero with decimals") << QStringLiteral("0.00");
}

void TestOptions::rateAtOrBelowZeroRefusedEverywhere()
{
    QFETCH(QString, typed);
    const auto refusal = std::optional<QString>(QStringLiteral("折扣率必须大于0,请重新输入(0.9表示打9折)!"));
    OptionsFixture f;
    const QStringList before = f.dump();
    // add returns nullopt on success and the message to show on refusal.
    QCOMPARE(Rates(f.db()).add(QStringLiteral("半价"), typed), refusal);
    QCOMPARE(MemberCards(f.db()).addCategory(QStringLiteral("银卡"), typed), refusal);
    QCOMPARE(f.dump(), before);
}

void TestOptions::ratesShareNamesNeverValues()
{
    OptionsFixture f;
    Rates rates(f.db());
    // The same name may be stored twice if the values differ.
    QCOMPARE(rates.add(QStringLiteral("会员'价"), QStringLiteral("0.9")), std::nullopt);
    QCOMPARE(rates.add(QStringLiteral("会员'价"), QStringLiteral("0.8")), std::nullopt);
    const QStringList before = f.dump();
    // ".90" has the value of the stored 0.9, so it is refused under any name. The message repeats
    // the name with its blanks as typed, and the dump shows nothing changed.
    QCOMPARE(rates.add(QStringLiteral(" 九折 "), QStringLiteral(".90")),
             std::optional<QString>(QStringLiteral(" 九折 的折扣已存在,请重新输入...")));
    QCOMPARE(f.dump(), before);
    QCOMPARE(rowTexts(f.db(), QStringLiteral("select r_name,r_rate from rate_info order by r_id"), QStringLiteral("=")),
             QVariantList({QStringLiteral("会员'价=0.9"), QStringLiteral("会员'价=0.8")}));
    // Adding never makes a rate the default.
    QCOMPARE(column(f.db(), QStringLiteral("select is_set from rate_info")), QVariantList({0, 0}));
}

void TestOptions::rateNamedByItsTextWhenUnnamed()
{
    OptionsFixture f;
    Rates rates(f.db());
    // A name of blanks counts as none; the rate is then named by its checked text. " 0.85 " gives
    // the name and value 0.85, and "." gives 1.
    QCOMPARE(rates.add(QStringLiteral("   "), QStringLiteral(" 0.85 ")), std::nullopt);
    QCOMPARE(rates.add(QString(), QStringLiteral(".")), std::nullopt); // no value: the rate 1
    QCOMPARE(column(f.db(), QStringLiteral("select r_name from rate_info order by r_id")),
             QVariantList({QStringLiteral("0.85"), QStringLiteral("1")}));
    QCOMPARE(column(f.db(), QStringLiteral("select r_rate from rate_info order by r_id")), QVariantList({0.85, 1.0}));
}

void TestOptions::oneDefaultRateAndDeletingItLeavesNone()
{
    OptionsFixture f;
    Rates rates(f.db());
    for (const char *rate : {"0.9", "0.8", "0.7"})
        QVERIFY(!rates.add(QString(), QString::fromLatin1(rate)));
    const QVariantList ids = column(f.db(), QStringLiteral("select r_id from rate_info order by r_id"));
    const QString defaults = QStringLiteral("select r_rate from rate_info where is_set=1");
    // Only one rate is default at a time: making id 2 the default takes the mark off id 0, leaving
    // 0.7 alone.
    rates.makeDefault(ids.at(0).toLongLong());
    rates.makeDefault(ids.at(2).toLongLong());
    QCOMPARE(column(f.db(), defaults), QVariantList({0.7}));
    // Removing a rate that is not the default leaves the default as it is. Removing the default
    // leaves none, and no remaining rate is promoted.
    rates.remove(ids.at(1).toLongLong());
    QCOMPARE(column(f.db(), defaults), QVariantList({0.7}));
    rates.remove(ids.at(2).toLongLong());
    QCOMPARE(column(f.db(), defaults), QVariantList());
    QCOMPARE(column(f.db(), QStringLiteral("select r_rate from rate_info")), QVariantList({0.9}));
}

void TestOptions::optionsWrittenInOrderAndActAtOnce()
{
    // A [system] key is put in the ini first to prove that saving rewrites only [config].
    OptionsFixture f("[system]\r\ntype=简约\r\n");
    QSignalSpy changed(f.shell.get(), &Shell::optionsChanged);
    OperatingOptions o = OperatingOptions::current(*f.shell);
    // current() gives canModify and saleToOne as true when the ini sets nothing.
    QCOMPARE(o.canModify, true);
    QCOMPARE(o.saleToOne, true);
    o.autoInputPrice = true;
    o.canModify = false;
    o.memberFunctions = true;
    o.stockModule = true;
    o.negativeStock = true;
    o.saleToOne = false;
    o.roundingMode = 2; // ">=五角自动加一"
    o.save(*f.shell);

    // The fields map to keys in this order: autoInputPrice to auto_input_price, canModify to
    // can_modidy, memberFunctions to vipscore, stockModule to admin, saleToOne to sale_to_one,
    // roundingMode to checkup_type and negativeStock to overflow_store.
    QCOMPARE(f.configLines(), QStringList({"auto_input_price=1", "can_modidy=0", "vipscore=1", "admin=1",
                                           "sale_to_one=0", "checkup_type=2", "overflow_store=1"}));
    QVERIFY(changed.count() > 0);
    // The shell's running options change in the same call, with no restart.
    const Options &now = f.shell->options();
    QCOMPARE(now.vipscore, true);
    QCOMPARE(now.admin, true);
    QCOMPARE(now.can_modidy, false);
    QCOMPARE(now.sale_to_one, false);
    QCOMPARE(now.overflow_store, true);
    QCOMPARE(f.shell->options().auto_input_price, true);
    // The counter's amounts follow the new mode at once: half up.
    QCOMPARE(f.shell->amountText(249), QStringLiteral("2"));
    QCOMPARE(f.shell->amountText(250), QStringLiteral("3"));
    QCOMPARE(OperatingOptions::current(*f.shell).roundingMode, 2);
    // Other sections stay as they were.
    QCOMPARE(IniFile(f.shell->iniPath()).value(QStringLiteral("system"), QStringLiteral("type")), QStringLiteral("简约"));
}

void TestOptions::switchesComeBackAfterARestart_data()
{
    // One row sets every switch on, the other every switch off, each with a different rounding
    // mode, so a switch stuck at either value fails.
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("rounding");
    QTest::newRow("every switch on") << true << 3;
    QTest::newRow("every switch off") << false << 1;
}

void TestOptions::switchesComeBackAfterARestart()
{
    QFETCH(bool, on);
    QFETCH(int, rounding);
    OptionsFixture f;
    OperatingOptions saved;
    saved.autoInputPrice = on;
    saved.canModify = on;
    saved.memberFunctions = on;
    saved.stockModule = on;
    saved.negativeStock = on;
    saved.saleToOne = on;
    saved.roundingMode = rounding;
    saved.save(*f.shell);

    // The next run reads main.ini afresh.
    const Shell restarted(f.db(), f.clock, f.prompter, Options::load(IniFile(f.shell->iniPath())),
                          f.shell->programFolder);
    const OperatingOptions read = OperatingOptions::current(restarted);
    QCOMPARE(read.autoInputPrice, on);
    QCOMPARE(read.canModify, on);
    QCOMPARE(read.memberFunctions, on);
    QCOMPARE(read.stockModule, on);
    QCOMPARE(read.negativeStock, on);
    QCOMPARE(read.saleToOne, on);
    QCOMPARE(read.roundingMode, rounding);
}

void TestOptions::negativeStockFollowsTheStockModule_data()
{
    QTest::addColumn<bool>("stockModule");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("saved");
    // overflow_store is saved as 1 only when the stock module is on and negative stock is ticked.
    QTest::newRow("module off, ticked") << false << true << false;
    QTest::newRow("module on, ticked") << true << true << true;
    QTest::newRow("module on, not ticked") << true << false << false;
}

void TestOptions::negativeStockFollowsTheStockModule()
{
    QFETCH(bool, stockModule);
    QFETCH(bool, ticked);
    QFETCH(bool, saved);
    // The ini starts with overflow_store=1, so the rows expecting 0 prove that save writes the off
    // value instead of leaving the old one.
    OptionsFixture f("[config]\r\noverflow_store=1\r\n");
    OperatingOptions o = OperatingOptions::current(*f.shell);
    o.stockModule = stockModule;
    o.negativeStock = ticked;
    o.save(*f.shell);
    QCOMPARE(IniFile(f.shell->iniPath()).value(QStringLiteral("config"), QStringLiteral("overflow_store")),
             saved ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(f.shell->options().overflow_store, saved);
}

void TestOptions::salespersonNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QVariantList>("names");
    // One name exists before each row runs. Duplicates are found after trimming, while the message
    // repeats the name as typed; names are stored trimmed, with inner blanks kept.
    const QVariantList one = {QStringLiteral("王小丽")};
    QTest::newRow("new") << "刘'芳" << QString() << QVariantList({QStringLiteral("王小丽"), QStringLiteral("刘'芳")});
    QTest::newRow("trimmed before saving") << "  张 伟 " << QString()
                                           << QVariantList({QStringLiteral("王小丽"), QStringLiteral("张 伟")});
    QTest::newRow("same name") << "王小丽" << "王小丽已存在,请重新输入..." << one;
    QTest::newRow("same name with blanks") << " 王小丽  " << " 王小丽  已存在,请重新输入..." << one;
    QTest::newRow("empty") << "" << "营业员姓名不能为空..." << one;
    // A tab counts as a blank, so blanks only is refused like empty.
    QTest::newRow("blanks only") << " \t " << "营业员姓名不能为空..." << one;
}

void TestOptions::salespersonNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QVariantList, names);
    OptionsFixture f;
    Salespeople people(f.db());
    QVERIFY(!people.add(QStringLiteral("王小丽")));
    // value_or turns success into an empty string, so success and refusal are compared against one
    // column.
    QCOMPARE(people.add(typed).value_or(QString()), message);
    QCOMPARE(column(f.db(), QStringLiteral("select s_name from saler_name order by sa_id")), names);
}

void TestOptions::categoriesAddedOnceWithTheirRate()
{
    OptionsFixture f;
    MemberCards cards(f.db());
    // The leading blank in " 银卡" is kept in the stored name, and "." as a rate is stored as 1.0.
    QCOMPARE(cards.addCategory(QStringLiteral(" 银卡"), QStringLiteral("0.95")), std::nullopt);
    QCOMPARE(cards.addCategory(QStringLiteral("金'卡"), QStringLiteral(".")), std::nullopt);
    QCOMPARE(cards.addCategory(QStringLiteral("钻石卡"), QStringLiteral("0.7")), std::nullopt);
    const QStringList before = f.dump();
    // The duplicate check trims, so "金'卡 " matches "金'卡"; a name of blanks only is refused.
    // Neither refusal writes anything.
    QCOMPARE(cards.addCategory(QStringLiteral("金'卡 "), QStringLiteral("0.8")),
             std::optional<QString>(QStringLiteral("金'卡 类别已存在,不需要再次添加...")));
    QCOMPARE(cards.addCategory(QStringLiteral("  "), QStringLiteral("0.8")),
             std::optional<QString>(QStringLiteral("会员卡类别名称不能为空...")));
    QCOMPARE(f.dump(), before);
    // Highest rate first; the name is kept as typed.
    QCOMPARE(cards.categoryNames(), QStringList({"金'卡", " 银卡", "钻石卡"}));
    // categoryRate gives nullopt for a name that is not stored, which lets a caller tell an
    // unknown name from a rate of 1.
    QCOMPARE(cards.categoryRate(QStringLiteral("金'卡")), std::optional<double>(1.0));
    QCOMPARE(cards.categoryRate(QStringLiteral("铜卡")), std::nullopt);
    // removeCategory takes the v_id, read here by its rate.
    cards.removeCategory(f.db().scalar(QStringLiteral("select v_id from vip_name where p_id=0.7")).toLongLong());
    QCOMPARE(cards.categoryNames(), QStringList({"金'卡", " 银卡"}));
}

void TestOptions::cardIdsCountUpFromOne_data()
{
    // The fixture's vip_info holds one row with vip_id 0, which the where clauses leave out. The
    // second row deletes it, so ids are also checked on an empty table.
    QTest::addColumn<bool>("reservedRow");
    QTest::newRow("only the reserved card") << true;
    QTest::newRow("no card at all") << false;
}

void TestOptions::cardIdsCountUpFromOne()
{
    QFETCH(bool, reservedRow);
    OptionsFixture f;
    if (!reservedRow)
        f.db().execute(QStringLiteral("delete from vip_info"));
    MemberCards cards(f.db());
    // The first card gets id 1 in both cases. After card 7 is added, the next card gets 8, one
    // above the highest id, not the next free number.
    QVERIFY(!cards.saveCard(card(QStringLiteral("A001"), QStringLiteral("王")), std::nullopt, kToday));
    f.addCard(7, QStringLiteral("A007"), QStringLiteral("李"), QStringLiteral("初次领用"), QStringLiteral("2026-01-01"), true);
    QVERIFY(!cards.saveCard(card(QStringLiteral("A008"), QStringLiteral("赵")), std::nullopt, kToday));
    QCOMPARE(column(f.db(), QStringLiteral("select vip_id||':'||v_num from vip_info where vip_id<>0 order by vip_id")),
             QVariantList({QStringLiteral("1:A001"), QStringLiteral("7:A007"), QStringLiteral("8:A008")}));
}

void TestOptions::cardTakesItsCategoryRate_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<double>("rate");
    // A category name that is not stored, including the placeholder entry of an empty list, is
    // saved as typed with the rate 1.0.
    QTest::newRow("known category") << "金卡" << 0.8;
    QTest::newRow("typed name that is no category") << "白金卡" << 1.0;
    QTest::newRow("the empty list's entry") << MemberCards::noCategoryText() << 1.0;
}

void TestOptions::cardTakesItsCategoryRate()
{
    QFETCH(QString, category);
    QFETCH(double, rate);
    OptionsFixture f;
    MemberCards cards(f.db());
    QVERIFY(!cards.addCategory(QStringLiteral("金卡"), QStringLiteral("0.8")));
    // Number, holder, contact and memo are given with blanks to show that each is trimmed before
    // it is stored.
    CardEntry e = card(QStringLiteral(" 8001 "), QStringLiteral(" 王'五 "));
    e.category = category;
    e.contact = QStringLiteral(" 139 ");
    e.memo = QStringLiteral("老客户 ");
    e.score = 12.5;
    QVERIFY(!cards.saveCard(e, std::nullopt, kToday));
    const QSqlRecord r = f.db().firstRow(QStringLiteral("select * from vip_info where vip_id=1"));
    QCOMPARE(r.value("v_name").toString(), category);
    QCOMPARE(r.value("v_rate").toDouble(), rate);
    QCOMPARE(r.value("v_num").toString(), QStringLiteral("8001"));
    QCOMPARE(r.value("c_name").toString(), QStringLiteral("王'五"));
    QCOMPARE(r.value("c_mib").toString(), QStringLiteral("139"));
    QCOMPARE(r.value("c_memo").toString(), QStringLiteral("老客户"));
    QCOMPARE(r.value("been_score").toDouble(), 12.5);
    // The start date is stored as yyyy-MM-dd text, and the state as the text for issued.
    QCOMPARE(r.value("score_start_date").toString(), QStringLiteral("2026-12-13"));
    QCOMPARE(r.value("v_static").toString(), QStringLiteral("初次领用"));
}

void TestOptions::cardUsableByStateAndStartDate_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("daysAhead");
    QTest::addColumn<bool>("usable");
    using S = MemberCards::State;
    // Only the issued and reactivated states can be usable, and only from their start date onward;
    // the cancelled and lost rows start in the past and are still not usable.
    QTest::newRow("issued today") << int(S::Issued) << 0 << true;
    QTest::newRow("issued from yesterday") << int(S::Issued) << -1 << true;
    QTest::newRow("issued from tomorrow") << int(S::Issued) << 1 << false;
    QTest::newRow("re-activated from today") << int(S::Reactivated) << 0 << true;
    QTest::newRow("re-activated from next week") << int(S::Reactivated) << 7 << false;
    QTest::newRow("cancelled") << int(S::Cancelled) << -30 << false;
    QTest::newRow("lost") << int(S::Lost) << -30 << false;
}

void TestOptions::cardUsableByStateAndStartDate()
{
    QFETCH(int, state);
    QFETCH(int, daysAhead);
    QFETCH(bool, usable);
    OptionsFixture f;
    MemberCards cards(f.db());
    CardEntry e = card(QStringLiteral("9001"), QStringLiteral("孙"), kToday.addDays(daysAhead));
    // The state goes through the data column as an int and is cast back here.
    e.state = MemberCards::stateText(MemberCards::State(state));
    QVERIFY(!cards.saveCard(e, std::nullopt, kToday));
    QCOMPARE(f.db().scalar(QStringLiteral("select is_ok from vip_info where v_num='9001'")).toBool(), usable);
    QCOMPARE(f.db().scalar(QStringLiteral("select v_static from vip_info where v_num='9001'")).toString(), e.state);
}

void TestOptions::futureCardBecomesUsableAtStartOnItsDate()
{
    OptionsFixture f;
    MemberCards cards(f.db());
    QVERIFY(!cards.saveCard(card(QStringLiteral("9002"), QStringLiteral("周"), kToday.addDays(2)), std::nullopt, kToday));
    const QString usable = QStringLiteral("select is_ok from vip_info where v_num='9002'");
    // enableDueCards returns how many cards it turned usable. A card starting in two days is not
    // turned usable the day before, and is on the day itself.
    QCOMPARE(enableDueCards(f.db(), kToday.addDays(1)), 0);
    QCOMPARE(f.db().scalar(usable).toInt(), 0);
    QCOMPARE(enableDueCards(f.db(), kToday.addDays(2)), 1);
    QCOMPARE(f.db().scalar(usable).toInt(), 1);
}

void TestOptions::cardStateButtons_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("usable");
    using A = MemberCards::Action;
    // Each action has its own caption and question around the card number. The delete row expects
    // no row left afterwards, shown as the -1 sentinel.
    QTest::newRow("cancel") << int(A::Cancel) << "准备注销提示"
                            << "确定进行注销卡号: [ 6001 ]吗?\r\n\n\r注销后该卡将无法进行会员优惠!" << "注销" << 0;
    QTest::newRow("lost") << int(A::ReportLost) << "准备遗失提示"
                          << "确定进行遗失卡号: [ 6001 ]吗?\r\n\n\r注销后该卡将无法进行会员优惠!" << "遗失会员卡" << 0;
    QTest::newRow("issue again") << int(A::Reactivate) << "准备激活提示"
                                 << "确定卡号: [ 6001 ]进行被重新激活吗?\r\n\n\r激活后该卡将可以进行会员优惠!"
                                 << "再次激活" << 1;
    QTest::newRow("delete") << int(A::Delete) << "准备删除提示"
                            << "确定删除卡号: [ 6001 ]吗?\r\n\n\r删除后后该卡将无法进行会员优惠!" << QString() << -1;
}

void TestOptions::cardStateButtons()
{
    QFETCH(int, action);
    QFETCH(QString, caption);
    QFETCH(QString, question);
    QFETCH(QString, state);
    QFETCH(int, usable);
    OptionsFixture f;
    // A card that starts next month and one that stays out of it.
    f.addCard(1, QStringLiteral("6001"), QStringLiteral("钱"), QStringLiteral("初次领用"), QStringLiteral("2027-01-13"), false);
    f.addCard(2, QStringLiteral("6002"), QStringLiteral("吴"), QStringLiteral("初次领用"), QStringLiteral("2026-01-01"), true);
    MemberCards cards(f.db());
    const CardQuestion q = MemberCards::question(MemberCards::Action(action), QStringLiteral("6001"));
    QCOMPARE(q.caption, caption);
    QCOMPARE(q.text, question);
    cards.apply(MemberCards::Action(action), 1);
    const QSqlRecord r = f.db().firstRow(QStringLiteral("select v_static,is_ok from vip_info where vip_id=1"));
    // An empty record means the card was deleted; the sentinels match the delete row's
    // expectations.
    QCOMPARE(r.isEmpty() ? QString() : r.value(0).toString(), state);
    QCOMPARE(r.isEmpty() ? -1 : r.value(1).toInt(), usable);
    QCOMPARE(f.db().scalar(QStringLiteral("select v_static||is_ok from vip_info where vip_id=2")).toString(),
             QStringLiteral("初次领用1"));
}

void TestOptions::modifyingWritesScoreAndKeepsTheId()
{
    OptionsFixture f;
    f.addCard(3, QStringLiteral("7001"), QStringLiteral("郑"), QStringLiteral("初次领用"), QStringLiteral("2026-01-01"), true, 40);
    f.addCard(5, QStringLiteral("7005"), QStringLiteral("冯"), QStringLiteral("初次领用"), QStringLiteral("2026-01-01"), true, 9);
    MemberCards cards(f.db());
    // Saving with id 3 updates that card in place: the holder and score change, the id stays, and
    // card 5 is untouched.
    CardEntry e = card(QStringLiteral("7001"), QStringLiteral("郑二"));
    e.scoreRead = 40;
    e.score = MemberCards::scoreOrZero(QStringLiteral(" 55.5 "));
    QVERIFY(!cards.saveCard(e, 3, kToday));
    QCOMPARE(rowTexts(f.db(), QStringLiteral("select vip_id,c_name,been_score from vip_info where vip_id<>0 order by vip_id"), QStringLiteral(":")),
             QVariantList({QStringLiteral("3:郑二:55.5"), QStringLiteral("5:冯:9.0")}));
    // scoreOrZero trims its text and turns anything that is no number, including a lone ".", into
    // 0.
    QCOMPARE(MemberCards::scoreOrZero(QStringLiteral("五十")), 0.0);
    QCOMPARE(MemberCards::scoreOrZero(QStringLiteral(".")), 0.0);
}

void TestOptions::cardEditKeepsPointsEarnedMeanwhile_data()
{
    QTest::addColumn<QString>("typed");     // the score field when saved
    QTest::addColumn<double>("stored");     // been_score afterwards
    // The form showed 40; a checkout added 12.5 before the save.
    QTest::newRow("score left as shown") << "40" << 52.5;
    QTest::newRow("raised by 10") << "50" << 62.5;
    QTest::newRow("lowered by 15.5") << "24.5" << 37.0;
    // "abc" counts as 0, a change of −40, so 52.5 − 40 = 12.5.
    QTest::newRow("not a number counts as 0") << "abc" << 12.5;
}

void TestOptions::cardEditKeepsPointsEarnedMeanwhile()
{
    QFETCH(QString, typed);
    QFETCH(double, stored);
    OptionsFixture f;
    f.addCard(3, QStringLiteral("7001"), QStringLiteral("郑"), QStringLiteral("初次领用"), QStringLiteral("2026-01-01"), true, 40);
    f.addCard(5, QStringLiteral("7005"), QStringLiteral("冯"), QStringLiteral("初次领用"), QStringLiteral("2026-01-01"), true, 9);
    MemberCards cards(f.db());
    CardEntry e = card(QStringLiteral("7001"), QStringLiteral("郑"));
    e.scoreRead = 40;
    // scoreRead is the score the form showed; saveCard uses the difference from it, not the typed
    // score alone.
    e.score = MemberCards::scoreOrZero(typed);
    {
        // The checkout between reading the card and saving it.
        Transaction tx(f.db());
        // ScoreBook adds the 12.5 in its own committed transaction, as a checkout would between
        // reading and saving the card.
        ScoreBook(f.db()).add(tx, 3, 12.5);
        tx.commit();
    }
    QVERIFY(!cards.saveCard(e, 3, kToday));
    QCOMPARE(f.db().scalar(QStringLiteral("select been_score from vip_info where vip_id=3")).toDouble(), stored);
    QCOMPARE(f.db().scalar(QStringLiteral("select been_score from vip_info where vip_id=5")).toDouble(), 9.0);
    // saveCard must not leave a transaction open.
    QVERIFY(!f.db().inTransaction());
}

void TestOptions::sameNamesWhateverCaseAndBlanks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    // Names match regardless of case and of surrounding blanks, the ideographic space U+3000
    // included. Names that only share a prefix, such as "Amy Li" or "vip0010", count as different.
    QTest::newRow("category with a leading blank") << "category" << " 白金卡" << "白金卡" << true;
    QTest::newRow("category with an ideographic blank") << "category" << "白金卡" << "\u3000白金卡" << true;
    QTest::newRow("category in other case") << "category" << "Gold" << "GOLD " << true;
    QTest::newRow("another category") << "category" << "白金卡" << "金卡" << false;
    QTest::newRow("salesperson in other case") << "salesperson" << "Amy" << " aMY" << true;
    QTest::newRow("another salesperson") << "salesperson" << "Amy" << "Amy Li" << false;
    QTest::newRow("card number in other case") << "card" << "vip001" << "VIP001" << true;
    QTest::newRow("another card number") << "card" << "vip001" << "vip0010" << false;
}

void TestOptions::sameNamesWhateverCaseAndBlanks()
{
    QFETCH(QString, kind);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    OptionsFixture f;
    MemberCards cards(f.db());
    Salespeople people(f.db());
    bool first = false;
    bool second = false;
    // In each branch the first add must succeed, and the second must succeed only when the row
    // does not expect a refusal.
    if (kind == "category") {
        first = !cards.addCategory(stored, QStringLiteral("0.9"));
        second = !cards.addCategory(typed, QStringLiteral("0.8"));
    } else if (kind == "salesperson") {
        first = !people.add(stored);
        second = !people.add(typed);
    } else {
        first = !cards.saveCard(card(stored, QStringLiteral("王")), std::nullopt, kToday);
        second = !cards.saveCard(card(typed, QStringLiteral("李")), std::nullopt, kToday);
    }
    QVERIFY(first);
    QCOMPARE(second, !refused);
    // Card rows leave out the vip_id 0 row that the fixture holds.
    const QString table = kind == "category" ? "vip_name" : kind == "salesperson" ? "saler_name" : "vip_info where vip_id<>0";
    QCOMPARE(f.db().scalar(QStringLiteral("select count(*) from ") + table).toInt(), refused ? 1 : 2);
}

void TestOptions::cardNumberIsOneCardsOnly_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("modifying");
    QTest::addColumn<bool>("refused");
    // A card number may belong to one card only; a card being modified may keep its own number.
    QTest::newRow("issuing a taken number") << "7005" << false << true;
    QTest::newRow("issuing a taken number with blanks") << " 7005 " << false << true;
    QTest::newRow("modifying to another card's number") << "7005" << true << true;
    QTest::newRow("modifying keeping its own number") << "7001" << true << false;
    QTest::newRow("issuing a free number") << "7009" << false << false;
}

void TestOptions::cardNumberIsOneCardsOnly()
{
    QFETCH(QString, number);
    QFETCH(bool, modifying);
    QFETCH(bool, refused);
    OptionsFixture f;
    f.addCard(3, QStringLiteral("7001"), QStringLiteral("郑"), QStringLiteral("初次领用"), QStringLiteral("2026-01-01"), true);
    f.addCard(5, QStringLiteral("7005"), QStringLiteral("冯"), QStringLiteral("初次领用"), QStringLiteral("2026-02-03"), true);
    MemberCards cards(f.db());
    const QStringList before = f.dump();
    // Modifying passes id 3, the card that holds 7001, so its own number does not count as taken.
    const auto refusal = cards.saveCard(card(number, QStringLiteral("郑")),
                                        modifying ? std::optional<qint64>(3) : std::nullopt, kToday);
    QCOMPARE(bool(refusal), refused);
    if (refused) {
        QCOMPARE(refusal->entry, CardField::Number);
        // The message describes the card that holds the number: a line of 56 dashes, then the
        // number as typed followed by a blank, then that card's start date and holder. " 7005 "
        // therefore shows as "[ 7005  ]".
        QCOMPARE(refusal->message,
                 QStringLiteral("会员卡号有重复,请重新输入...\r\n\r\n\r\n") + QString(56, u'-')
                     + QStringLiteral("\r\n卡号:[") + number + QStringLiteral(" ]    启用时间:2026-02-03\r\n持卡人:冯"));
        QCOMPARE(f.dump(), before);
    } else {
        // The number is stored trimmed, and only once.
        QCOMPARE(f.db().scalar(QStringLiteral("select count(*) from vip_info where v_num=?"), {number.trimmed()}).toInt(), 1);
    }
}

void TestOptions::emptyCardFieldsRefused_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    // A number or holder of blanks only is refused; refusal->entry says which field to focus.
    QTest::newRow("no number") << "  " << "王" << int(CardField::Number) << "会员卡号不能为空,请重新输入...";
    QTest::newRow("no holder") << "8001" << " " << int(CardField::Holder)
                               << "会员卡持有人姓名不能为空,请重新输入...";
}

void TestOptions::emptyCardFieldsRefused()
{
    QFETCH(QString, number);
    QFETCH(QString, holder);
    QFETCH(int, field);
    QFETCH(QString, message);
    OptionsFixture f;
    f.addCard(3, QStringLiteral("7001"), QStringLiteral("郑"), QStringLiteral("初次领用"), QStringLiteral("2026-01-01"), true);
    MemberCards cards(f.db());
    const QStringList before = f.dump();
    // Issuing and modifying are refused alike, and neither writes anything.
    for (const std::optional<qint64> id : {std::optional<qint64>(), std::optional<qint64>(3)}) {
        const auto refusal = cards.saveCard(card(number, holder), id, kToday);
        QVERIFY(refusal);
        QCOMPARE(int(refusal->entry), field);
        QCOMPARE(refusal->message, message);
    }
    QCOMPARE(f.dump(), before);
}

void TestOptions::ratioKeptAsOneRow()
{
    OptionsFixture f;
    MemberCards cards(f.db());
    // With no ratio row, ratioAmount gives nullopt, which prepare() shows as 100.
    QCOMPARE(cards.ratioAmount(), std::nullopt);
    f.db().execute(QStringLiteral("insert into m_to_s(m,s) values(10,1),(200,3)"));
    // With two rows stored the amount read is 200; saveRatio then replaces them all with the
    // single row m=50, s=1, trimming the typed text.
    QCOMPARE(cards.ratioAmount(), std::optional<double>(200));
    QCOMPARE(cards.saveRatio(QStringLiteral(" 50 ")), std::nullopt);
    QCOMPARE(rowTexts(f.db(), QStringLiteral("select m,s from m_to_s"), QStringLiteral(",")), QVariantList({QStringLiteral("50.0,1.0")}));
    QCOMPARE(cards.ratioAmount(), std::optional<double>(50));
}

void TestOptions::ratioAmountRefused_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    const QString notNumber = QStringLiteral("累计金额不能为空或者不是数字类,请检查...");
    const QString notPositive = QStringLiteral("累计金额必须大于0,请检查...");
    // Text with no single value, whether empty, letters, a lone point or a number with a unit,
    // gets the not-a-number message; 0 and below get the must-be-positive one.
    QTest::newRow("empty") << " " << notNumber;
    QTest::newRow("letters") << "一百" << notNumber;
    QTest::newRow("lone point") << "." << notNumber;
    QTest::newRow("unit after the number") << "100元" << notNumber;
    QTest::newRow("zero divides by zero") << "0" << notPositive;
    QTest::newRow("negative takes score away") << "-50" << notPositive;
}

void TestOptions::ratioAmountRefused()
{
    QFETCH(QString, amount);
    QFETCH(QString, message);
    OptionsFixture f;
    f.db().execute(QStringLiteral("insert into m_to_s(m,s) values(100,1)"));
    MemberCards cards(f.db());
    QCOMPARE(cards.saveRatio(amount), std::optional<QString>(message));
    // A refusal keeps the existing row as it was.
    QCOMPARE(rowTexts(f.db(), QStringLiteral("select m,s from m_to_s"), QStringLiteral(",")), QVariantList({QStringLiteral("100.0,1.0")}));
}

void TestOptions::clearingScoresZeroesEveryCard()
{
    OptionsFixture f;
    // One usable and one cancelled card with scores; the fixture's vip_id 0 row is the third row.
    f.addCard(1, QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("初次领用"), QStringLiteral("2026-01-01"), true, 12.5);
    f.addCard(2, QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("注销"), QStringLiteral("2026-01-01"), false, 300);
    const CardQuestion q = MemberCards::clearScoresQuestion();
    QCOMPARE(q.caption, QStringLiteral("准备清零警告"));
    QCOMPARE(q.text, QStringLiteral("确定重置所有持卡消费的积分为0吗?\r\n\n\r注意:清除后,所有会员积分为0!"));
    MemberCards(f.db()).clearScores();
    // Clearing zeroes every row whatever its state, and deletes none, so three rows remain.
    QCOMPARE(column(f.db(), QStringLiteral("select distinct been_score from vip_info")), QVariantList({0.0}));
    QCOMPARE(f.db().scalar(QStringLiteral("select count(*) from vip_info")).toInt(), 3);
}

void TestOptions::printSettingsLoadedInShortestForm()
{
    // Stored numbers are shown in their shortest form: "2.0" becomes "2" and "6.350" becomes
    // "6.35". report_type 1.0 sets withSpecs.
    OptionsFixture f("[config]\r\npage_copies=2.0\r\npage_bottom=6.350\r\nreport_type=1.0\r\n");
    const PrintSettings p = PrintSettings::fromShell(*f.shell);
    QCOMPARE(QStringList({p.copies, p.top, p.bottom, p.left, p.right}), QStringList({"2", "2.5", "6.35", "1.3", "2"}));
    QCOMPARE(p.withSpecs, true);
    // defaults() gives one copy and the layout without specs.
    const PrintSettings d = PrintSettings::defaults();
    QCOMPARE(QStringList({d.copies, d.top, d.bottom, d.left, d.right}), QStringList({"1", "2.5", "6.35", "1.3", "2"}));
    QCOMPARE(d.withSpecs, false);
}

void TestOptions::emptiedPrintFieldsSaveTheirDefaults()
{
    OptionsFixture f;
    // A default-built PrintSettings starts with empty fields, so fillEmpty replaces all five, the
    // blank copies included.
    PrintSettings p;
    p.copies = QStringLiteral("  ");
    p.fillEmpty();
    QCOMPARE(QStringList({p.copies, p.top, p.bottom, p.left, p.right}), QStringList({"1", "2.5", "6.35", "1.2", "2"}));
    QCOMPARE(p.save(*f.shell), std::nullopt);
    // Save writes seven keys in this fixed order, and the running options take the saved numbers
    // at once.
    QCOMPARE(f.configLines(), QStringList({"page_copies=1", "report_type=0", "page_top=2.5", "page_bottom=6.35",
                                           "page_left=1.2", "page_right=2", "print_ticket=0"}));
    const Options &now = f.shell->options();
    QCOMPARE(QList<double>({now.page_copies, now.page_top, now.page_bottom, now.page_left, now.page_right}),
             QList<double>({1, 2.5, 6.35, 1.2, 2}));
}

void TestOptions::printLayoutSavedAndReadBack()
{
    OptionsFixture f;
    PrintSettings p = PrintSettings::fromShell(*f.shell);
    p.withSpecs = true;
    // The blanks around " 3 " are trimmed before saving.
    p.copies = QStringLiteral(" 3 ");
    QVERIFY(!p.save(*f.shell));
    QCOMPARE(f.configLines().mid(0, 2), QStringList({"page_copies=3", "report_type=1"}));
    QCOMPARE(f.shell->options().report_type, 1.0);
    QCOMPARE(f.shell->options().page_copies, 3.0);
    // The next opening of the page, and the next start, show it chosen.
    QCOMPARE((f.shell->reloadOptions(), PrintSettings::fromShell(*f.shell)).withSpecs, true);
}

void TestOptions::printPageRoundTrip()
{
    // Everything the print page writes comes back the same after a restart:
    // the switch for receipts at checkout, the shop's head texts, and the
    // numbers typed full-width stored as ASCII.
    OptionsFixture f;
    PrintSettings p = PrintSettings::fromShell(*f.shell);
    // Full-width digits and point are accepted and stored as ASCII "2" and "3.5"; 0 and 30 are the
    // edges of the margin range and are accepted.
    p.copies = QStringLiteral("２");
    p.top = QStringLiteral("３．５");
    p.bottom = QStringLiteral("0");
    p.left = QStringLiteral("30");
    p.right = QStringLiteral("1.25");
    p.withSpecs = true;
    p.printTicket = true;
    p.shopTitle = QStringLiteral("阿芳服饰");
    p.shopAddress = QStringLiteral("新华路12号");
    p.shopPhone = QStringLiteral("0571-88886666");
    QCOMPARE(p.save(*f.shell), std::nullopt);

    // A restart: a new shell over the same folder reads main.ini afresh.
    const auto restart = [&f] {
        return std::make_unique<Shell>(f.db(), f.clock, f.prompter, Options::load(IniFile(f.shell->iniPath())),
                                       f.shell->programFolder);
    };
    const std::unique_ptr<Shell> restarted = restart();
    const PrintSettings back = PrintSettings::fromShell(*restarted);
    QCOMPARE(QStringList({back.copies, back.top, back.bottom, back.left, back.right}),
             QStringList({"2", "3.5", "0", "30", "1.25"}));
    QCOMPARE(back.withSpecs, true);
    QCOMPARE(back.printTicket, true);
    QCOMPARE(restarted->options().print_ticket, true);
    QCOMPARE(QStringList({back.shopTitle, back.shopAddress, back.shopPhone}),
             QStringList({"阿芳服饰", "新华路12号", "0571-88886666"}));

    PrintSettings off = back;
    off.printTicket = false;
    // Saving through the restarted shell writes the switch off, and the next restart reads it as
    // off.
    QCOMPARE(off.save(*restarted), std::nullopt);
    QCOMPARE(restart()->options().print_ticket, false);
}

void TestOptions::printFieldThatIsNoNumberRefused_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    using F = PrintSettings::Field;
    // Each field is named in its own message. "2.5mm" and "1,3" count as no number, so the comma
    // is not read as a decimal point.
    QTest::newRow("copies") << int(F::Copies) << "两份" << "打印份数必须是数字,请检查...";
    QTest::newRow("top") << int(F::Top) << "2.5mm" << "上边距必须是数字,请检查...";
    QTest::newRow("bottom") << int(F::Bottom) << "." << "下边距必须是数字,请检查...";
    QTest::newRow("left") << int(F::Left) << "1,3" << "左边距必须是数字,请检查...";
    QTest::newRow("right") << int(F::Right) << "二" << "右边距必须是数字,请检查...";
    // Numbers outside what a receipt can use.
    QTest::newRow("negative copies") << int(F::Copies) << "-5" << "打印份数必须在 1 到 9 之间,请检查...";
    QTest::newRow("no copies") << int(F::Copies) << "0" << "打印份数必须在 1 到 9 之间,请检查...";
    QTest::newRow("ten copies") << int(F::Copies) << "10" << "打印份数必须在 1 到 9 之间,请检查...";
    QTest::newRow("huge top margin") << int(F::Top) << "100000" << "上边距必须在 0 到 30 之间 毫米,请检查...";
    QTest::newRow("negative bottom") << int(F::Bottom) << "-1" << "下边距必须在 0 到 30 之间 毫米,请检查...";
    QTest::newRow("left past 30") << int(F::Left) << "30.5" << "左边距必须在 0 到 30 之间 毫米,请检查...";
    QTest::newRow("full-width right past 30") << int(F::Right) << "３１" << "右边距必须在 0 到 30 之间 毫米,请检查...";
}

void TestOptions::printFieldThatIsNoNumberRefused()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    // page_top=3 in the ini shows that a refused save leaves both the file and the running options
    // as they were.
    OptionsFixture f("[config]\r\npage_top=3\r\n");
    const QStringList before = f.configLines();
    PrintSettings p = PrintSettings::defaults();
    // The array follows the order of PrintSettings::Field, so int(field) indexes the matching
    // field.
    QString *fields[] = {&p.copies, &p.top, &p.bottom, &p.left, &p.right};
    *fields[field] = typed;
    const auto refusal = p.save(*f.shell);
    QVERIFY(refusal);
    // The refusal names the field to focus, the same index as the one set.
    QCOMPARE(int(refusal->entry), field);
    QCOMPARE(refusal->message, message);
    QCOMPARE(f.configLines(), before);
    QCOMPARE(f.shell->options().page_top, 3.0);
}

void TestOptions::operatingOptionsRoundTrip_data()
{
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<int>("rounding");
    // "Turned" flips every switch from its usual value; the other row keeps them as usual with a
    // different rounding mode.
    QTest::newRow("every switch turned") << true << 3;
    QTest::newRow("as shipped, other rounding") << false << 1;
}

void TestOptions::operatingOptionsRoundTrip()
{
    // Every switch the options page writes comes back the same after a
    // restart. (The price auto-fill switch is read at start by the main
    // window, not here.)
    QFETCH(bool, flipped);
    QFETCH(int, rounding);
    OptionsFixture f;
    OperatingOptions o;
    o.canModify = !flipped;
    o.memberFunctions = flipped;
    o.stockModule = flipped;
    o.negativeStock = flipped;
    o.saleToOne = !flipped;
    o.roundingMode = rounding;
    o.save(*f.shell);

    // A new Shell built from a fresh load proves every value comes back from main.ini.
    Shell restarted(f.db(), f.clock, f.prompter, Options::load(IniFile(f.shell->iniPath())), f.shell->programFolder);
    const OperatingOptions back = OperatingOptions::current(restarted);
    QCOMPARE(back.canModify, o.canModify);
    QCOMPARE(back.memberFunctions, o.memberFunctions);
    QCOMPARE(back.stockModule, o.stockModule);
    QCOMPARE(back.negativeStock, o.negativeStock);
    QCOMPARE(back.saleToOne, o.saleToOne);
    QCOMPARE(back.roundingMode, o.roundingMode);
}

// QTEST_GUILESS_MAIN needs no widgets, since only the logic classes are tested.
QTEST_GUILESS_MAIN(TestOptions)
#include "tst_options.moc"
