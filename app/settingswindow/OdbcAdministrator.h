#pragma once
#include "base/Texts.h"

#include <QString>
#include <QStringList>

namespace kelvora {

// The programs that manage ODBC data sources, tried in this order. Only these
// fixed names are ever started, with no arguments.
QStringList odbcAdministratorNames();

// The full path of the first administrator found, or empty.
QString findOdbcAdministrator();

// What the operator reads when no administrator is installed.
extern const UiText kAddDataSourceHelp;

// "数据源(ODBC)": starts the administrator without waiting for it, or
// explains how to add a data source by hand.
void OpenOdbcAdministrator();

} // namespace kelvora
