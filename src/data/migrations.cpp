#include "migrations.h"

#include "database.h"

const QList<Migration> &migrations()
{
    static const QList<Migration> list = {
        // Append new migrations here, numbered from 2.
    };
    return list;
}

int currentSchemaVersion()
{
    return migrations().isEmpty() ? 1 : migrations().last().version;
}
