#pragma once
// A long list's statement kept in its parts, so a record set can read it a
// page at a time by its key and total its footers cheaply:
//
//   - the next page continues after the last row read, with a condition on
//     the list's sort key (`key > last key`, written so the engine starts
//     the read at that key in its index): a page costs the same at row
//     50,000 as at row 500, and rows inserted meanwhile by another till
//     never shift a page;
//   - a footer total is one aggregate over the list's own tables and
//     conditions, never over the whole row statement.

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

struct ListKey {
    QString expression;       // as the ORDER BY names it: "a.checkout_time"
    QString field;            // the field it comes out as in the rows: "checkout_time"
    bool descending = false;
    bool nullable = true;     // false when the list's conditions keep NULL out
};

struct KeyedList {
    QString select;           // "select a.*,b.*": no bound values
    QString from;             // "from ... where ...": the tables and every condition of the list
    QList<ListKey> keys;      // the order; together they name one row
    // Fields computed in the select list, by the expression that computes
    // them, so a footer can total them; other fields total by their name.
    QHash<QString, QString> computed;

    bool isEmpty() const { return keys.isEmpty(); }
    // The whole statement: select, tables, conditions and order.
    QString sql() const { return select + u' ' + from + orderBy(); }
    // " order by ..." of the keys.
    QString orderBy() const;
    // The condition "after the row with these key values" (in the keys'
    // order), to be ANDed to the list's conditions, with its bound values
    // appended to `params`. A NULL key value sorts first, as the engine
    // sorts it.
    QString after(const QVariantList &lastKey, QVariantList &params) const;
    // The SQL expression a footer totals for `field`.
    QString expressionOf(const QString &field) const;
};
