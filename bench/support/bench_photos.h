#pragma once
// Photo-like JPEG files for benchmarks.
#include <QString>

namespace BenchPhotos {
// A 4000 x 3000 picture with gradients, shapes and grain, so that it encodes like a photo;
// seed varies the picture.
void writePhoto(const QString &path, int seed);
}  // namespace BenchPhotos
