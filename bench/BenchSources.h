#pragma once

#include <QString>

// The PostgreSQL server the benchmarks measure: KELVORA_PG_PORT names it
// (also read: KELVORA_PG_HOST, KELVORA_PG_USER, KELVORA_PG_DB).
inline QString benchPostgresConnectionString()
{
    const auto env = [](const char* name, const char* fallback) {
        const QString v = qEnvironmentVariable(name);
        return v.isEmpty() ? QString::fromLatin1(fallback) : v;
    };
    return QStringLiteral("DRIVER={PostgreSQL Unicode};Server=%1;Port=%2;Database=%3;Uid=%4;")
        .arg(env("KELVORA_PG_HOST", "127.0.0.1"), qEnvironmentVariable("KELVORA_PG_PORT"),
             env("KELVORA_PG_DB", "postgres"), env("KELVORA_PG_USER", "kelvora"));
}
