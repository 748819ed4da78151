#include <string>

#include <rot3d/components/Rot3D.h>
#include <rot3d/platform/Clipboard.h>

namespace rot3d {

void TRot3D::CopyToClipboard() { platform::Clipboard().Assign(DrawPicture()); }

void TRot3D::SaveAsBMP(std::string fileName) { DrawPicture().SaveToFile(BmpFileName(fileName)); }

void TRot3D::SaveImage(const std::string& fileName, platform::TImageFormat format, int scale) {
  DrawPicture().SaveToFile(fileName, format, scale);
}

// The directory part ends at the last colon, backslash or slash; the file part loses
// everything from its first dot on.
std::string TRot3D::BmpFileName(const std::string& fileName) {
  const std::size_t separator = fileName.find_last_of(":\\/");
  const std::size_t fileStart = separator == std::string::npos ? 0 : separator + 1;
  const std::string file = fileName.substr(fileStart);
  return fileName.substr(0, fileStart) + file.substr(0, file.find('.')) + ".bmp";
}

}  // namespace rot3d
