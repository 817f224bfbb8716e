// main() of the repair-run benchmark: the rows of every source of the folder.

#include "BenchMain.h"
#include "RepairRuns.h"

int main(int argc, char** argv)
{
    return bench::runBenchmarkMain(argc, argv, [](bool with10m) {
        for (const auto& registrar : repairruns::registrars())
            registrar(with10m);
    });
}
