#pragma once

#include "platform/files/FileType.h"

#include <QString>
#include <memory>

// The image files the program names (the picture chooser of the icon view's
// background offers these).
namespace ImageFileTypes {
extern std::shared_ptr<FileType> pImageGif;
extern std::shared_ptr<FileType> pimageIef;
extern std::shared_ptr<FileType> pImageJp2;
extern std::shared_ptr<FileType> pImageJpeg;
extern std::shared_ptr<FileType> pimagePict;
extern std::shared_ptr<FileType> pImagePng;
extern std::shared_ptr<FileType> pImageTiff;
extern std::shared_ptr<FileType> pimageXbmp;
extern std::shared_ptr<FileType> pimageXfits;
extern std::shared_ptr<FileType> pImageXMacpaint;
extern std::shared_ptr<FileType> pimageXmacpict;
extern std::shared_ptr<FileType> pimageXpbm;
extern std::shared_ptr<FileType> pimageXpgm;
extern std::shared_ptr<FileType> pImageXPict;
extern std::shared_ptr<FileType> pimageXportablePixmap;
extern std::shared_ptr<FileType> pImageXQuicktime;
extern std::shared_ptr<FileType> pImageXRgb;
extern std::shared_ptr<FileType> pimageXsgi;
extern std::shared_ptr<FileType> pimageXtarga;
extern std::shared_ptr<FileType> pimageXxbitmap;
extern std::shared_ptr<FileType> pImageXXpm;
extern std::shared_ptr<FileType> pImageXXwd;

// Declares the 22 image types, in this order.
void Init();
// The names of the 22 image types, each followed by ";".
QString All();
}
