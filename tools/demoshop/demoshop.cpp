/*
 * Fills a shop database with a reproducible demo shop inside one transaction. fillDemoShop checks
 * the options, refuses a database that already has goods unless forced, and runs a Filler. The
 * Filler first adds the pick lists, then either the fixed small catalogue or a generated large
 * one, then bills drawn from those variants. For the small shop it also adds a month of past bills
 * with a member sale and a return. Stock comes last because stock on hand is what was stocked in
 * minus what the bills sold. Every random choice comes from one fixed-seed generator, so the same
 * options on the same starting database give the same shop.
 */
#include "demoshop.h"

#include "ean13.h"
#include "scorebook.h"

#include "funlib.h"
#include "paybook.h"

#include <QDate>
#include <QSqlError>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace demoshop {

namespace {

// Fixed-seed generator (splitmix64). The standard distributions differ
// between library versions; this sequence is the same everywhere, so the
// generated shop is too.
class Rng {
public:
    explicit Rng(quint64 seed)
        : m_state(seed)
    {
    }

    // Each call advances the state by a fixed step and mixes it, so the output depends only on the
    // seed and the number of earlier calls.
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 .. n-1, n > 0.
    qint64 below(qint64 n) { return static_cast<qint64>(next() % static_cast<quint64>(n)); }
    // Both ends are inclusive: between(5, 30) draws below(26) and gives 5 to 30.
    int between(int low, int high) { return low + static_cast<int>(below(high - low + 1)); }

private:
    quint64 m_state;
};

// Every Filler starts from this seed, so a run repeats the draws of any earlier run made with the
// same options.
constexpr quint64 kSeed = 20251120;

// The day the whole stock came in, and the first day of the sales history.
constexpr char kStockDay[] = "2025-11-20";
// kStockTime is the update time of each stock-on-hand row. kStockDay is the date written on each
// stock-in row.
constexpr char kStockTime[] = "2025-11-20 10:00:00";
// This is the score start date of every generated member card.
constexpr char kCardStartDay[] = "2026-01-01";

// The shop is open 09:00-21:00; bills fall inside those hours.
constexpr int kOpenSecondsPerDay = 12 * 3600;

// The group name becomes style_info.si_type, and each of its sizes becomes a si_name row.
struct SizeGroup {
    const char *name;
    const char *sizes; // comma separated, in shelf order
};
constexpr SizeGroup kSizeGroups[] = {
    {"上衣", "S,M,L,XL,XXL"},
    {"裤子", "28,29,30,31,32,33,34"},
};
// These are indices into kSizeGroups. addLargeCatalogue picks the trousers group for any garment
// word containing 裤, and the tops group otherwise.
constexpr int kTopsGroup = 0;
constexpr int kTrousersGroup = 1;

// The large catalogue walks a name's variants through this list, starting from a randomly drawn
// colour.
constexpr const char *kColours[] = {"黑色", "白色", "红色", "藏青", "灰色", "卡其", "天蓝", "米白"};
constexpr int kColourCount = static_cast<int>(std::size(kColours));

// The small shop uses the first list and the large shop the second. kSmallCatalogue's brand field
// indexes the small list, whose ids run is stored in m_brandIds in the same order.
constexpr const char *kSmallBrands[] = {"绿岸", "衣之恋", "北极星", "城市派"};
constexpr const char *kLargeBrands[] = {"绿岸", "衣之恋", "北极星", "城市派",
                                        "南山", "雅韵", "朗途", "素简"};

// Every bill picks one of these salespeople uniformly.
constexpr const char *kSalespeople[] = {"张敏", "李强", "王芳"};

struct RateDef {
    const char *name;
    double rate;
};
// The first one (no discount) becomes the default when no default exists.
constexpr RateDef kRates[] = {{"原价", 1.0}, {"九折", 0.9}, {"八五折", 0.85}};

// A category's rate is stored in vip_name.p_id, and addCards copies it onto each card of that
// category.
constexpr RateDef kCardCategories[] = {{"金卡", 0.8}, {"银卡", 0.9}};

struct CardDef {
    const char *category;
    const char *holder;
    const char *phone;
};
constexpr CardDef kCards[] = {
    {"金卡", "陈静", "13812345678"},
    {"银卡", "刘洋", "13987654321"},
    {"银卡", "赵丽", "13700001111"},
};

// The small shop's catalogue: every colour in every listed size is one
// variant; all variants of a name share its article number and price.
struct DemoGoods {
    const char *name;
    int brand; // index into kSmallBrands
    const char *article;
    // Every variant of the name is sold at this one price.
    double price;
    const char *colours;
    const char *sizes;
};
constexpr DemoGoods kSmallCatalogue[] = {
    {"男士衬衫", 0, "A1001", 129, "白色,天蓝", "M,L,XL"},
    {"女式连衣裙", 1, "B2001", 299, "红色,米白", "S,M"},
    {"牛仔裤", 2, "C3001", 159, "藏青", "29,30,31,32"},
    {"休闲西服", 0, "A1002", 599, "黑色,灰色", "L,XL"},
    {"运动卫衣", 3, "D4001", 189, "灰色,黑色,红色", "M,L"},
    {"针织开衫", 1, "B2002", 219.5, "米白,卡其", "S,M"},
    {"羽绒服", 2, "C3002", 899, "黑色,藏青", "L,XL,XXL"},
    {"POLO衫", 3, "D4002", 89, "白色,藏青,天蓝", "M"},
    {"休闲裤", 0, "A1003", 139, "卡其,黑色", "30,32"},
    {"风衣", 1, "B2003", 459, "卡其", "M,L"},
    {"毛呢大衣", 2, "C3003", 699, "灰色,黑色", "M,L,XL"},
    {"半身裙", 3, "D4003", 169, "黑色,米白", "S,M"},
};

// Word lists of the large shop's goods names: one of each, in this order,
// e.g. 女式宽松纯棉衬衫. Every combination is a different name.
constexpr const char *kAudiences[] = {"男士", "女式", "儿童", "中老年", "青年"};
constexpr const char *kStyles[] = {"休闲", "商务", "时尚", "修身", "宽松", "复古",
                                   "简约", "加厚", "轻薄", "运动", "经典", "百搭"};
constexpr const char *kMaterials[] = {"纯棉", "真丝", "羊毛", "亚麻", "牛仔",
                                      "针织", "雪纺", "棉麻", "羊绒", "灯芯绒"};
constexpr const char *kGarments[] = {"衬衫", "外套", "夹克", "卫衣", "毛衣", "马甲",
                                     "大衣", "风衣", "西服", "长裤", "短裤", "西裤",
                                     "连衣裙", "半身裙", "背心", "开衫"};
// Each large-shop name draws one of these prices uniformly.
constexpr double kPrices[] = {39,  49,  59,  69,  79,  89,  99,  109, 119, 129, 129.5,
                              139, 149, 159, 169, 179, 188, 199, 219, 229, 249, 259,
                              269, 299, 329, 359, 399, 459, 499, 599, 699, 899};

// Gives the element count of a fixed array at compile time, as an int for the generator's
// arguments.
template <typename T, std::size_t N>
int countOf(const T (&)[N])
{
    return static_cast<int>(N);
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// For example, "S,M" gives {"S", "M"}.
QStringList listOf(const char *commaSeparated)
{
    return text(commaSeparated).split(QLatin1Char(','));
}

// Rounds to cents: round2(137.666) is 137.67. Bill totals and change are stored at this precision.
double round2(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// One INSERT prepared once and run for many rows on the shop's connection.
// The bulk loops of the large shop would otherwise spend most of their time
// preparing the same statement text again for every row.
class BulkInsert {
public:
    // The statement is prepared once, forward-only, on the Database's connection. A failed prepare
    // throws DbError carrying the driver's text.
    BulkInsert(Database &db, const QString &sql)
        : m_query(db.connection())
    {
        m_query.setForwardOnly(true);
        if (!m_query.prepare(sql))
            fail();
    }

    // Values are bound by position, so params must follow the placeholders' order. The returned
    // insert id is what addVariant keeps as the variant's g_id.
    qint64 run(const Params &params)
    {
        for (int i = 0; i < params.size(); ++i)
            m_query.bindValue(i, params.at(i));
        if (!m_query.exec())
            fail();
        return m_query.lastInsertId().toLongLong();
    }

private:
    [[noreturn]] void fail() { throw DbError(m_query.lastError().text().toStdString()); }

    QSqlQuery m_query;
};

// Each entry is one goods row of the catalogue, tracked in memory so that bills can pick it and
// addStock can write stock minus sales.
struct Variant {
    qint64 gId = 0;
    double price = 0;
    double stock = 0; // quantity stocked in
    double sold = 0;  // quantity sold by the generated bills
};

// Holds the generator, the summary and the variant list that run builds up step by step. m_options
// is a reference, so a Filler must not outlive the Options it was given.
class Filler {
public:
    // The two goods statements are prepared here, before run. They are declared after m_db, so the
    // reference is already bound when they are built.
    Filler(Database &db, const Options &options)
        : m_db(db)
        , m_options(options)
        , m_rng(kSeed)
        , m_insertName(db, QStringLiteral("insert into goods_info (g_name, g_key) values (?, ?)"))
        , m_insertVariant(db, QStringLiteral("insert into goods_info (g_name, g_key, c_id, g_type, g_color, "
                                             "g_style, s_price, barcode) values (?, ?, ?, ?, ?, ?, ?, ?)"))
    {
    }

    Summary run()
    {
        // Brand ids are pushed in list order, so brand index i of the catalogue maps to
        // m_brandIds[i].
        const QStringList brandNames = m_options.goods == 0 ? names(kSmallBrands) : names(kLargeBrands);
        for (const QString &brand : brandNames)
            m_brandIds.push_back(addBrand(brand));
        for (const char *colour : kColours)
            addColour(text(colour));
        for (const SizeGroup &group : kSizeGroups) {
            for (const QString &size : listOf(group.sizes))
                addSize(text(group.name), size);
        }
        for (const char *person : kSalespeople)
            addSalesperson(text(person));
        addRates();
        addCards();

        // These are read after the pick lists and before any goods. New barcodes therefore
        // continue after those already in the file, and goods names already present get no second
        // name row.
        m_nextBarcode = nextBarcodeNumber();
        for (const QSqlRecord &row : m_db.rows(QStringLiteral("select distinct g_name from goods_info")))
            m_knownNames.insert(row.value(0).toString());
        if (m_options.goods == 0)
            addSmallCatalogue();
        else
            addLargeCatalogue(m_options.goods);
        // This must follow the catalogue, since bills draw from m_variants, and precede addStock,
        // which needs every sale counted. Moving any step also shifts every later random draw, and
        // with it the whole generated shop.
        addBills(m_options.bills);
        // The demo month is added only for the small shop, and only when a valid today is given.
        if (m_options.goods == 0 && m_options.today.isValid())
            addDemoMonth(m_options.today);
        addStock();
        return m_summary;
    }

private:
    template <std::size_t N>
    static QStringList names(const char *const (&list)[N])
    {
        QStringList result;
        for (const char *item : list)
            result.append(text(item));
        return result;
    }

    // --- pick lists: a row that already exists is reused, not doubled

    qint64 addBrand(const QString &name)
    {
        // An existing brand returns its lowest c_id and is not counted as added.
        const QVariant id = m_db.scalar(QStringLiteral("select c_id from class_info where c_name=? order by c_id limit 1"),
                                        {name});
        if (id.isValid())
            return id.toLongLong();
        ++m_summary.brands;
        return m_db.insert(QStringLiteral("insert into class_info (c_name) values (?)"), {name});
    }

    void addColour(const QString &name)
    {
        // The insert-select adds nothing when a colour of that name exists, so running again
        // leaves one row per colour.
        m_summary.colours += m_db.execute(
            QStringLiteral("insert into color_info (c_name) select ? "
                           "where not exists (select 1 from color_info where c_name=?)"),
            {name, name});
    }

    void addSize(const QString &group, const QString &size)
    {
        // A size is unique only within its group, so the same name in another group gets a row of
        // its own.
        m_summary.sizes += m_db.execute(
            QStringLiteral("insert into style_info (si_name, si_type) select ?, ? "
                           "where not exists (select 1 from style_info where si_name=? and si_type=?)"),
            {size, group, size, group});
    }

    void addSalesperson(const QString &name)
    {
        m_summary.salespeople += m_db.execute(
            QStringLiteral("insert into saler_name (s_name) select ? "
                           "where not exists (select 1 from saler_name where s_name=?)"),
            {name, name});
    }

    void addRates()
    {
        // A rate is matched by its value, not its name. An existing 0.9 rate under another name is
        // kept, and no second 0.9 row is added.
        for (const RateDef &rate : kRates) {
            m_summary.rates += m_db.execute(
                QStringLiteral("insert into rate_info (r_name, r_rate, is_set) select ?, ?, 0 "
                               "where not exists (select 1 from rate_info where r_rate=?)"),
                {text(rate.name), rate.rate, rate.rate});
        }
        // Checkout starts from the one default rate; make the undiscounted
        // rate the default unless the shop already chose one.
        if (m_db.scalar(QStringLiteral("select count(*) from rate_info where is_set=1")).toInt() == 0) {
            // When several rows carry the full rate, the one with the lowest r_id becomes the
            // default.
            m_db.execute(QStringLiteral("update rate_info set is_set=1 where r_id="
                                        "(select min(r_id) from rate_info where r_rate=?)"),
                         {kRates[0].rate});
        }
    }

    void addCards()
    {
        for (const RateDef &category : kCardCategories) {
            // A category is matched by its name, and its rate goes into p_id.
            m_summary.cardCategories += m_db.execute(
                QStringLiteral("insert into vip_name (v_name, p_id) select ?, ? "
                               "where not exists (select 1 from vip_name where v_name=?)"),
                {text(category.name), category.rate, text(category.name)});
        }
        // New cards continue after the highest vip_id; on an empty table the first one is 1.
        qint64 vipId = m_db.scalar(QStringLiteral("select coalesce(max(vip_id), 0) + 1 from vip_info")).toLongLong();
        // Card numbers are 88 and five digits; continue after the highest.
        qint64 cardNumber =
            m_db.scalar(QStringLiteral("select coalesce(max(cast(v_num as integer)), 8800000) from vip_info "
                                       "where v_num glob '88[0-9][0-9][0-9][0-9][0-9]'"))
                .toLongLong();
        for (const CardDef &card : kCards) {
            const QString category = text(card.category);
            // The card's rate is copied from its category, as the card page does.
            const QVariant rate = m_db.scalar(QStringLiteral("select p_id from vip_name where v_name=? limit 1"),
                                              {category});
            // With no matching card numbers the coalesce gives 8800000, and the pre-increment
            // makes the first card 8800001. A category with no rate gives the card a rate of 1.0.
            m_db.execute(QStringLiteral("insert into vip_info (vip_id, v_name, v_rate, v_num, v_static, c_name, "
                                        "c_mib, c_memo, been_score, score_start_date, is_ok) "
                                        "values (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 1)"),
                         {vipId++, category, rate.isValid() ? rate.toDouble() : 1.0, QString::number(++cardNumber),
                          QStringLiteral("初次领用"), text(card.holder), text(card.phone), QString(),
                          QString::fromLatin1(kCardStartDay)});
            ++m_summary.cards;
        }
        // The m_to_s row is written only when the table is empty, so a shop's own setting is kept.
        if (m_db.scalar(QStringLiteral("select count(*) from m_to_s")).toInt() == 0)
            m_db.execute(QStringLiteral("insert into m_to_s (m, s) values (10, 1)"));
    }

    // --- goods

    // Barcodes are "69", a ten-digit running number and the EAN check digit;
    // the running number continues after the highest such barcode present.
    qint64 nextBarcodeNumber()
    {
        // The pattern is 69 followed by eleven digits, thirteen characters in all.
        const QVariant highest =
            m_db.scalar(QStringLiteral("select max(barcode) from goods_info where barcode glob ?"),
                        {QStringLiteral("69") + QStringLiteral("[0-9]").repeated(11)});
        if (!highest.isValid() || highest.isNull())
            return 1;
        // Characters 2 to 11 hold the running number and the check digit is dropped. A highest
        // barcode of 69, then 0000000042, then its check digit, gives 43.
        return highest.toString().mid(2, 10).toLongLong() + 1;
    }

    QString takeBarcode()
    {
        // The number is zero-padded to ten digits, so 43 becomes 690000000043, twelve digits
        // handed to ean13::complete. m_nextBarcode advances on every call.
        return ean13::complete(QStringLiteral("69%1").arg(m_nextBarcode++, 10, 10, QLatin1Char('0')));
    }

    // The catalogue adds a name first (name and short code only, no brand);
    // variants are further rows with the same name and code.
    void addName(const QString &name, const QString &key)
    {
        // A name already known, whether from the file or from earlier in this run, is not inserted
        // again. Its variants are still added.
        if (m_knownNames.contains(name))
            return;
        m_insertName.run({name, key});
        m_knownNames.insert(name);
        ++m_summary.names;
    }

    void addVariant(const QString &name, const QString &key, qint64 brandId, const QString &article,
                    const QString &colour, const QString &size, double price)
    {
        Variant variant;
        // Stock is drawn here, once per variant in catalogue order, so it is part of the fixed
        // draw sequence.
        variant.gId = m_insertVariant.run({name, key, brandId, article, colour, size, price, takeBarcode()});
        variant.price = price;
        variant.stock = m_rng.between(5, 30);
        m_variants.push_back(variant);
        ++m_summary.variants;
    }

    void addSmallCatalogue()
    {
        for (const DemoGoods &goods : kSmallCatalogue) {
            const QString name = text(goods.name);
            // The short code is the pinyin initials of the name, and every variant of the name
            // reuses it.
            const QString key = fun_lib::pinyin_initials(name);
            addName(name, key);
            for (const QString &colour : listOf(goods.colours)) {
                for (const QString &size : listOf(goods.sizes))
                    addVariant(name, key, m_brandIds.at(goods.brand), text(goods.article), colour, size, goods.price);
            }
        }
    }

    // Name number j of the large shop. The combinations are visited in a
    // scattered order (a multiplier prime to their count) so that neighbouring
    // names differ in more than the last word; past the last combination the
    // names repeat with a number appended.
    static QString largeName(qint64 j, int *garment)
    {
        // 5 audiences × 12 styles × 10 materials × 16 garments gives 9600 combinations.
        const qint64 combinations = qint64(countOf(kAudiences)) * countOf(kStyles) * countOf(kMaterials)
                                    * countOf(kGarments);
        const qint64 round = j / combinations;
        // For example, j = 1 gives index 7919, which splits into garment 15, material 4, style 1
        // and audience 4. The index stays below 9600, so the audience index stays below 5.
        qint64 index = (j % combinations) * 7919 % combinations;
        *garment = static_cast<int>(index % countOf(kGarments));
        index /= countOf(kGarments);
        const int material = static_cast<int>(index % countOf(kMaterials));
        index /= countOf(kMaterials);
        const int style = static_cast<int>(index % countOf(kStyles));
        index /= countOf(kStyles);
        const int audience = static_cast<int>(index);
        QString name = text(kAudiences[audience]) + text(kStyles[style]) + text(kMaterials[material])
                       + text(kGarments[*garment]);
        // j = 9600 wraps to index 0 and gets the name of j = 0 with 2 appended; j = 19200 gets 3.
        if (round > 0)
            name += QString::number(round + 1);
        return name;
    }

    void addLargeCatalogue(int variantCount)
    {
        // About ten variants go to each name: 25 variants give 2 names, and fewer than 20 give 1.
        const int nameCount = std::max(1, variantCount / 10);
        std::vector<QString> nameList;
        std::vector<QString> keyList;
        std::vector<int> garments;
        nameList.reserve(nameCount);
        keyList.reserve(nameCount);
        garments.reserve(nameCount);
        for (int j = 0; j < nameCount; ++j) {
            int garment = 0;
            nameList.push_back(largeName(j, &garment));
            keyList.push_back(fun_lib::pinyin_initials(nameList.back()));
            garments.push_back(garment);
            addName(nameList.back(), keyList.back());
        }

        const QString trousersMark = QStringLiteral("裤");
        for (int j = 0; j < nameCount; ++j) {
            const bool trousers = text(kGarments[garments[j]]).contains(trousersMark);
            const QStringList sizes = listOf(kSizeGroups[trousers ? kTrousersGroup : kTopsGroup].sizes);
            const int brand = static_cast<int>(m_rng.below(static_cast<qint64>(m_brandIds.size())));
            // Brand 2 and name j = 0 give article C10001.
            const QString article = QStringLiteral("%1%2").arg(QChar(u'A' + brand)).arg(10001 + j);
            const double price = kPrices[m_rng.below(countOf(kPrices))];
            const int firstColour = static_cast<int>(m_rng.below(kColourCount));
            // Spread the variants evenly; the first names take the remainder.
            const int count = variantCount / nameCount + (j < variantCount % nameCount ? 1 : 0);
            for (int k = 0; k < count; ++k) {
                // Size cycles fastest and the colour moves on after each full round of sizes. For
                // tops, k = 0 to 4 use the first colour and k = 5 to 9 the next, wrapping past the
                // last colour.
                const QString &size = sizes.at(k % sizes.size());
                const QString colour = text(kColours[(firstColour + k / sizes.size()) % kColourCount]);
                addVariant(nameList[j], keyList[j], m_brandIds.at(brand), article, colour, size, price);
            }
        }
    }

    // --- sales history

    void addBills(int billCount)
    {
        // Without bills or variants nothing is drawn, so the later draws are unchanged.
        if (billCount <= 0 || m_variants.empty())
            return;
        // Bill numbers are the checkout time to the second, so a history
        // added on top starts the day after the latest settled bill.
        QDate firstDay(2025, 12, 1);
        const QVariant latest = m_db.scalar(QStringLiteral("select max(checkout_time) from checkout_info"));
        if (latest.isValid() && !latest.isNull()) {
            const QDate latestDay = QDate::fromString(latest.toString().left(10), Qt::ISODate);
            // A settled bill can only move the start later, never earlier than the fixed first
            // day.
            if (latestDay.isValid() && latestDay >= firstDay)
                firstDay = latestDay.addDays(1);
        }

        // The years of opening hours shared out evenly; each bill falls at a
        // random second of its own slot, so times and numbers never repeat.
        const qint64 slot = std::max<qint64>(1, qint64(365) * m_options.years * kOpenSecondsPerDay / billCount);
        const QTime opening(9, 0);
        const QString settled = QStringLiteral("结帐完成");
        BulkInsert insertLine(m_db, QStringLiteral("insert into saled_info (ck_no, g_id, s_amount, s_price, s_rate, "
                                                   "s_total, check_time, s_name, s_memo, is_ok) "
                                                   "values (?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"));
        BulkInsert insertBill(m_db, QStringLiteral("insert into checkout_info (ck_no, ck_rate, ck_total, get_money, "
                                                   "back_money, check_man, checkout_time, vip_id, is_ok) "
                                                   "values (?, ?, ?, ?, ?, ?, ?, 0, 1)"));
        // Paid in cash, as the counter records it: one payment row of the amount due.
        BulkInsert insertPayment(m_db, QStringLiteral("insert into checkout_pay (ck_no, pay_method, pay_amount, "
                                                      "pay_time) values (?, ?, ?, ?)"));
        const QString cash = PayBook::caption(PayMethod::Cash);
        for (int i = 0; i < billCount; ++i) {
            // With a slot of 15768, bill 3 lands between second 47304 and 63071. That is day 1 of
            // the history, from 10:08:24 on.
            const qint64 offset = i * slot + m_rng.below(slot);
            const QDate day = firstDay.addDays(offset / kOpenSecondsPerDay);
            const QTime time = opening.addSecs(static_cast<int>(offset % kOpenSecondsPerDay));
            const QString when = day.toString(Qt::ISODate) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
            const QString billNo = day.toString(QStringLiteral("yyyyMMdd")) + time.toString(QStringLiteral("HHmmss"));

            const int rateDraw = static_cast<int>(m_rng.below(20));
            // Of the 20 outcomes, 12 are at full price, 5 at kRates[1] and 3 at kRates[2].
            const double rate = rateDraw < 12 ? kRates[0].rate : rateDraw < 17 ? kRates[1].rate : kRates[2].rate;
            const QString salesperson = text(kSalespeople[m_rng.below(countOf(kSalespeople))]);
            // Six draws in ten give a single-line bill; the rest give two or three lines.
            const int lines = m_rng.below(10) < 6 ? 1 : m_rng.between(2, 3);

            double total = 0;
            for (int line = 0; line < lines; ++line) {
                Variant &variant = m_variants[m_rng.below(static_cast<qint64>(m_variants.size()))];
                // Eight draws in ten sell one piece; the rest sell two.
                const double amount = m_rng.below(10) < 8 ? 1 : 2;
                const double lineTotal = amount * variant.price * rate;
                insertLine.run({billNo, variant.gId, amount, variant.price, rate, lineTotal, when, salesperson, settled});
                variant.sold += amount;
                total += lineTotal;
                ++m_summary.billLines;
            }
            const double due = round2(total);
            // The customer pays up to the next multiple of 10: a due of 137.7 pays 140 with 2.3
            // back, and a due of exactly 140 gets nothing back.
            const double paid = std::ceil(due / 10.0) * 10.0;
            insertBill.run({billNo, rate, due, paid, round2(paid - due), salesperson, when});
            insertPayment.run({billNo, cash, due, when});
            ++m_summary.bills;
        }
    }

    // --- a month of the demo shop's past: two or three bills a day over the
    // 30 days before `today`, the first of them a member's, and one piece of
    // the second returned the day after, as the bill history records it.

    void addDemoMonth(const QDate &today)
    {
        if (m_variants.empty())
            return;
        const QString settled = QStringLiteral("结帐完成");
        // With no active card the minimum is null and becomes 0, and a member of 0 means no bill
        // is a member's.
        const qint64 member = m_db.scalar(QStringLiteral("select min(vip_id) from vip_info where is_ok=1")).toLongLong();
        const double ratio = ScoreBook(m_db).ratio();
        QString returnBill;
        qint64 returnLine = 0;
        Variant *returnVariant = nullptr;
        double returnPrice = 0;
        double returnRate = 1;
        QString returnSalesperson;
        int billIndex = 0;
        for (int back = 30; back >= 1; --back) {
            const QDate day = today.addDays(-back);
            const int billsToday = m_rng.between(2, 3);
            for (int b = 0; b < billsToday; ++b, ++billIndex) {
                // Bill b of a day starts at hour 10+3b or one hour later, so the two or three
                // bills of a day never share an hour and their bill numbers differ.
                const QTime time(10 + 3 * b + static_cast<int>(m_rng.below(2)), static_cast<int>(m_rng.below(60)),
                                 static_cast<int>(m_rng.below(60)));
                const QString when = day.toString(Qt::ISODate) + u' ' + time.toString(QStringLiteral("HH:mm:ss"));
                const QString billNo = day.toString(QStringLiteral("yyyyMMdd")) + time.toString(QStringLiteral("HHmmss"));
                // Only the very first bill of the month can be a member's, at the card's own rate.
                const bool isMember = billIndex == 0 && member != 0;
                const double rate = isMember ? m_db.scalar(QStringLiteral("select v_rate from vip_info where vip_id=?"),
                                                           {member}).toDouble()
                                             : (m_rng.below(4) == 0 ? kRates[1].rate : kRates[0].rate);
                const QString salesperson = text(kSalespeople[m_rng.below(countOf(kSalespeople))]);
                const int lines = m_rng.between(1, 2);
                double total = 0;
                for (int line = 0; line < lines; ++line) {
                    Variant &variant = m_variants[m_rng.below(static_cast<qint64>(m_variants.size()))];
                    // The second bill's first line sells two pieces, so that one can be returned
                    // and one kept.
                    const double amount = billIndex == 1 && line == 0 ? 2 : 1;
                    const double lineTotal = round2(amount * variant.price * rate);
                    const qint64 lineId = m_db.insert(
                        QStringLiteral("insert into saled_info (ck_no, g_id, s_amount, s_price, s_rate, s_total, "
                                       "check_time, s_name, s_memo, is_ok) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                        {billNo, variant.gId, amount, variant.price, rate, lineTotal, when, salesperson, settled});
                    variant.sold += amount;
                    total += lineTotal;
                    ++m_summary.billLines;
                    if (billIndex == 1 && line == 0) {
                        returnBill = billNo;
                        returnLine = lineId;
                        // The pointer stays valid because m_variants is not resized while the
                        // month is generated.
                        returnVariant = &variant;
                        returnPrice = variant.price;
                        returnRate = rate;
                        returnSalesperson = salesperson;
                    }
                }
                const double due = round2(total);
                const double paid = std::ceil(due / 10.0) * 10.0;
                m_db.execute(QStringLiteral("insert into checkout_info (ck_no, ck_rate, ck_total, get_money, back_money, "
                                            "check_man, checkout_time, vip_id, is_ok) values (?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                             {billNo, rate, due, paid, round2(paid - due), salesperson, when, isMember ? member : 0});
                payInCash(billNo, due, when);
                // The member's score grows by the points ScoreBook gives for the amount due.
                if (isMember)
                    m_db.execute(QStringLiteral("update vip_info set been_score=been_score+? where vip_id=?"),
                                 {ScoreBook::points(due, ratio), member});
                ++m_summary.bills;
            }
        }
        // One of the two pieces of the second bill came back the next day:
        // the shop's return rows, as the bill history writes them.
        if (returnVariant) {
            const double refund = round2(returnPrice * returnRate);
            // Every day has at least two bills, so the second bill always falls on the first day,
            // 30 days back. The return is dated the day after.
            const QString when = today.addDays(-29).toString(Qt::ISODate) + QStringLiteral(" 15:20:00");
            m_db.execute(QStringLiteral("insert into saled_info (ck_no, g_id, s_amount, s_price, s_rate, s_total, "
                                        "check_time, s_name, s_memo, is_ok, s_sold_id) "
                                        "values (?, ?, -1, ?, ?, ?, ?, ?, ?, 1, ?)"),
                         {returnBill, returnVariant->gId, returnPrice, returnRate, -refund, when, returnSalesperson,
                          QStringLiteral("退货记录"), returnLine});
            // The returned piece is taken off the bill total and added to the change, in both
            // cases rounded to cents.
            m_db.execute(QStringLiteral("update checkout_info set ck_total=round(ck_total-?,2), "
                                        "back_money=round(back_money+?,2) where ck_no=?"),
                         {refund, refund, returnBill});
            payInCash(returnBill, -refund, when);
            // The returned piece counts as back in stock when addStock writes stock on hand.
            returnVariant->sold -= 1;
            ++m_summary.billLines;
        }
    }

    // A bill's cash payment row (negative for a refund), as the checkout and
    // a return write them, so the day's close counts the demo month too.
    void payInCash(const QString &billNo, double amount, const QString &when)
    {
        m_db.execute(QStringLiteral("insert into checkout_pay (ck_no, pay_method, pay_amount, pay_time) "
                                    "values (?, ?, ?, ?)"),
                     {billNo, PayBook::caption(PayMethod::Cash), amount, when});
    }

    // --- stock: one committed stock-in per variant, and the stock on hand
    // that it leaves after the generated sales.

    void addStock()
    {
        const QString memo = QStringLiteral("正常入库");
        const QString stockDay = QString::fromLatin1(kStockDay);
        const QString stockTime = QString::fromLatin1(kStockTime);
        BulkInsert insertStockIn(m_db, QStringLiteral("insert into in_goods (g_id, i_amount, i_price, i_time, "
                                                      "is_ok, i_memo) values (?, ?, ?, ?, 1, ?)"));
        BulkInsert insertStock(m_db, QStringLiteral("insert into goods_store (g_id, sg_amount, update_time) "
                                                    "values (?, ?, ?)"));
        for (const Variant &variant : m_variants) {
            // The cost price is 45% of the sale price rounded to a whole number: 129 gives 58.
            insertStockIn.run({variant.gId, variant.stock, std::round(variant.price * 0.45), stockDay, memo});
            // Stock on hand is the drawn stock minus every piece the generated bills sold, net of
            // the return.
            insertStock.run({variant.gId, variant.stock - variant.sold, stockTime});
        }
    }

    Database &m_db;
    const Options &m_options;
    Rng m_rng;
    Summary m_summary;
    std::vector<qint64> m_brandIds;
    std::vector<Variant> m_variants;
    qint64 m_nextBarcode = 1;
    QSet<QString> m_knownNames; // goods names present, so each gets one name row
    BulkInsert m_insertName;
    BulkInsert m_insertVariant;
};

} // namespace

// Counts of zero are accepted; only negative counts and a history shorter than a year are refused.
void checkOptions(const Options &options)
{
    if (options.goods < 0 || options.bills < 0)
        throw BadOptions("counts must not be negative");
    if (options.years < 1)
        throw BadOptions("the history spans at least one year");
    // Bill history is generated only for the large shop; the small shop gets the demo month
    // instead.
    if (options.bills > 0 && options.goods == 0)
        throw BadOptions("bills are generated only for the large shop (--goods N)");
}

Summary fillDemoShop(Database &db, const Options &options)
{
    checkOptions(options);

    Transaction transaction(db);
    // The goods check runs inside the transaction. force skips it and fills on top of what is
    // there.
    if (!options.force && db.scalar(QStringLiteral("select count(*) from goods_info")).toLongLong() > 0)
        throw AlreadyFilled("the database already holds goods");
    const Summary summary = Filler(db, options).run();
    transaction.commit();
    return summary;
}

QString summaryLine(const Summary &s)
{
    // Each arg call replaces the lowest-numbered placeholder still left, so %10 and %11 take the
    // last two values in order.
    return QStringLiteral("%1 goods names, %2 variants with stock, %3 brands, %4 colours, %5 sizes, "
                          "%6 salespeople, %7 rates, %8 card categories, %9 member cards, %10 bills (%11 lines)")
        .arg(s.names)
        .arg(s.variants)
        .arg(s.brands)
        .arg(s.colours)
        .arg(s.sizes)
        .arg(s.salespeople)
        .arg(s.rates)
        .arg(s.cardCategories)
        .arg(s.cards)
        .arg(s.bills)
        .arg(s.billLines);
}

} // namespace demoshop
