#pragma once

// Runs the independent interpolation scripts (scipy's RBFInterpolator) for
// the solver tests.

#include <platform/ChildProcess.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace FlexoraTest {

// Rows of interpolated values; not available (with a reason) when the
// reference cannot run.
struct Reference {
    bool available = false;
    std::string reason;
    std::vector<std::vector<double>> values;
};

// Runs the named script of the test folder on an input written by writeInput
// and reads rows x components values back. A missing python3 or scipy
// leaves the reference unavailable; a failing script is a test failure.
inline Reference runScipyReference(const std::string& script, const std::vector<std::string>& extraArgs,
                                   std::size_t rows, std::size_t components,
                                   const std::function<void(std::ostream&)>& writeInput)
{
    namespace fs = std::filesystem;
    const fs::path python = "/usr/bin/python3";
    Reference ref;
    if (!fs::exists(python)) {
        ref.reason = "no /usr/bin/python3";
        return ref;
    }
    static std::atomic<int> calls{0};
    const fs::path folder =
        fs::temp_directory_path() / ("flexora-ref-" + std::to_string(::getpid()) + "-" + std::to_string(++calls));
    fs::create_directories(folder);
    const fs::path input = folder / "input.txt";
    const fs::path output = folder / "output.txt";
    {
        std::ofstream out(input);
        out.precision(17);
        writeInput(out);
    }
    std::vector<std::string> args{FLEXORA_TEST_SCRIPT_DIR "/" + script, input.string(), output.string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    Platform::ChildProcess child;
    Platform::ChildProcess::Options options;
    options.hidden = true;
    int exitCode = -1;
    const int started = child.start(python, args, options);
    if (started != Platform::ChildProcess::Ok || child.wait(exitCode) != Platform::ChildProcess::Ok) {
        ref.reason = "python3 did not run: " + child.errorText();
    } else if (exitCode == 77) {
        ref.reason = "scipy is not installed";
    } else if (exitCode != 0) {
        ref.reason = "reference script failed with status " + std::to_string(exitCode);
        ADD_FAILURE() << ref.reason;
    } else {
        std::ifstream in(output);
        ref.values.assign(rows, std::vector<double>(components));
        for (auto& row : ref.values)
            for (double& v : row) in >> v;
        ref.available = static_cast<bool>(in);
        if (!ref.available) ADD_FAILURE() << "unreadable reference output";
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return ref;
}

// One line of numbers, space separated.
template <class Row>
void writeRow(std::ostream& out, const Row& row, std::size_t size)
{
    for (std::size_t k = 0; k < size; ++k) out << row[k] << ' ';
    out << '\n';
}

} // namespace FlexoraTest
