#pragma once
// Gives a control the name it is known by in the program's screens (e1,
// DBGridEh5, ADOQuery3) as its objectName, so tests and accessibility find it.

#include <QString>

template <typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}
