#include "core/ServerMySQL.h"

namespace core {

QString& ServerMySQL()
{
    static QString value;
    return value;
}

QString& PortMySQL()
{
    static QString value;
    return value;
}

QString& UserMySQL()
{
    static QString value;
    return value;
}

} // namespace core
