#pragma once

#include <QString>

namespace kelvora {

// The lexical rules of ODBC and OLE DB connection strings, shared by the
// reader that parses them (datasource) and the station log that masks
// their passwords, so that both see the same value end.

// Whether a key names a password: PWD, Password, PASSWORD1, Pass, DBPWD,
// Jet OLEDB:Database Password, … in any case.
bool isPasswordKey(const QString& key);

// Where the value that starts at `start` ends: after its closing brace or
// quote ("}}", a doubled quote, stands for one inside), or at the next ";"
// (blanks and commas belong to the value). An unclosed value runs to the end.
qsizetype connectionValueEnd(const QString& text, qsizetype start);

} // namespace kelvora
