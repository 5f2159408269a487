// The preview and the import of an archive: the input is a ZIP, or entries written as
// "@@ <name>" lines that are packed into one with correct CRCs.
#include "fuzz_sandbox.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzSandbox::start();
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    FuzzSandbox::resetCatalogue();
    const QString path = FuzzSandbox::writeInput(QStringLiteral("fuzz_archive.zip"),
                                                 FuzzSandbox::archiveOf(input, "data.json"));
    FuzzSandbox::previewAndImport(path, 1);
    FuzzSandbox::checkCatalogue();
    FuzzSandbox::checkNothingOutside(input);
    return 0;
}
