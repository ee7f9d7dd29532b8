#pragma once

#include <QString>

#include <span>

namespace kelvora {

// One built-in data item: its resource type and number, and its name in tmp.
struct WorkingFile
{
    const char* type;
    int id;
    const char* name;
};

// The items written into tmp at start-up, in table order.
std::span<const WorkingFile> workingFiles();

// The page or picture `path` names ("name.html", in Chinese) in the language
// texts are shown in: its English one is "name.en.html" beside it.
QString fileInUiLanguage(const QString& path);

// The explanation page `name` among the working files, in the language texts
// are shown in.
QString workingPage(const QString& name);

// True when the path names an existing folder (false for a file or nothing).
bool FolderExists(const QString& path);

// Makes tmp when it is missing. Throws Failure when it cannot be made.
void MakeWorkingFolder();

// Writes every working file that tmp lacks (making tmp first); an existing file is left as it is.
// Throws Failure when the folder or a file cannot be written.
void UnpackWorkingFiles();

// Deletes the files directly in tmp; subfolders stay. Failures are ignored.
void ClearWorkingFiles();

} // namespace kelvora
