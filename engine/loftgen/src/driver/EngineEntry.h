#pragma once
// The engine run: command line, control file, logs, parameters, mesh input,
// stage drivers, attributes, exports and the exit status.

#include <cstdint>

// Applies the command-line rules: no argument reads "reverse.txt" in the
// current folder; an argument holding a '/' is used unchanged, any other is
// taken in the current folder; the set name is the file's last component up
// to its last ".". Buffers of 1024 bytes. Returns 0, or the text-too-long
// status when a name would not fit.
int zmainGetArgument(int argc, const char* const* argv, const char* currentFolder,
                     char* setname, char* controlFile);

// The whole run; returns the status (0 when the run completed).
int zmainRun(int argc, const char* const* argv);

// Export names handed to the exporters.
struct Genprm {
  std::int64_t reserved[2];
  char* outputFolder;
  char* igesFile;
  char* stepFile;
};
