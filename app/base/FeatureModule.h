#pragma once

#include <QString>

namespace kelvora {

// Features whose libraries are slow to load (computer vision, spreadsheet
// and TIFF files, card codes) live in modules of their own in lib/kelvora
// beside the program's folder, installed and built alike, and are loaded the
// first time a feature needs them: the program starts without them.

// The entry point's answer; the module stays loaded for the program's life.
// Throws Failure when the module or its entry point cannot be found.
void* loadFeatureModule(const QString& name, const char* entry);

// Where the modules are looked for.
QString featureModuleFolder();

// The library interface a module's entry point gives, loaded on the first
// call from any thread: one module per interface.
template <typename Library> Library& featureLibrary(const char* module, const char* entry)
{
    static Library& library =
        *static_cast<Library*>(loadFeatureModule(QLatin1String(module), entry));
    return library;
}

} // namespace kelvora
