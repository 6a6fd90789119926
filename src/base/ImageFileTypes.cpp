/*
 * Makes the 22 image file types and passes each to FileType::Declare. The shared pointers are null
 * until Init has run, so code that reads them must come after it. Init sends one row per type
 * through declare, while All answers the same names in the same order from a text of its own. That
 * text is not built from the rows, so a type added, renamed or removed in one must be changed in
 * the other too.
 */
#include "base/ImageFileTypes.h"

namespace ImageFileTypes {
std::shared_ptr<FileType> pImageGif;
std::shared_ptr<FileType> pimageIef;
std::shared_ptr<FileType> pImageJp2;
std::shared_ptr<FileType> pImageJpeg;
std::shared_ptr<FileType> pimagePict;
std::shared_ptr<FileType> pImagePng;
std::shared_ptr<FileType> pImageTiff;
std::shared_ptr<FileType> pimageXbmp;
std::shared_ptr<FileType> pimageXfits;
std::shared_ptr<FileType> pImageXMacpaint;
std::shared_ptr<FileType> pimageXmacpict;
std::shared_ptr<FileType> pimageXpbm;
std::shared_ptr<FileType> pimageXpgm;
std::shared_ptr<FileType> pImageXPict;
std::shared_ptr<FileType> pimageXportablePixmap;
std::shared_ptr<FileType> pImageXQuicktime;
std::shared_ptr<FileType> pImageXRgb;
std::shared_ptr<FileType> pimageXsgi;
std::shared_ptr<FileType> pimageXtarga;
std::shared_ptr<FileType> pimageXxbitmap;
std::shared_ptr<FileType> pImageXXpm;
std::shared_ptr<FileType> pImageXXwd;
}

namespace {
// Takes the pointer by reference because it replaces the namespace's own pointer; a copy would
// leave that one null. The four texts are set before FileType::Declare gets the object. A second
// call for the same pointer makes and declares a fresh object, while holders of the earlier one
// keep the old.
void declare(std::shared_ptr<FileType> &property, const char *name, const char *extensions, const char *macType,
             const char *macCreator)
{
    property = std::make_shared<FileType>();
    property->Name = QString::fromLatin1(name);
    property->Extensions = QString::fromLatin1(extensions);
    property->MacType = QString::fromLatin1(macType);
    property->MacCreator = QString::fromLatin1(macCreator);
    FileType::Declare(property);
}
}

// The Mac codes are four characters long, so the space that pads "IEF " or "XPM " must stay.
// Extensions are lists split by ";" and do not single out a type: ".pict" stands in image/pict,
// image/x-macpict and image/x-pict, and ".rgb" in both image/x-rgb and image/x-sgi.
void ImageFileTypes::Init()
{
    declare(pImageGif, "image/gif", ".gif", "GIFf", "prvw");
    declare(pimageIef, "image/ief", ".ief", "IEF ", "GKON");
    declare(pImageJp2, "image/jp2", ".jp2", "jp2 ", "ogle");
    declare(pImageJpeg, "image/jpeg", ".jfif;.jpe;.jpeg;.jpg", "JPEG", "prvw");
    declare(pimagePict, "image/pict", ".pict;.pic;.pct", "PICT", "ttxt");
    declare(pImagePng, "image/png", ".png", "PNGf", "ogle");
    declare(pImageTiff, "image/tiff", ".jfx;.tif;.tiff", "TIFF", "????");
    declare(pimageXbmp, "image/x-bmp", ".bmp", "BMPf", "ogle");
    declare(pimageXfits, "image/x-fits", ".fit", "FITS", "GKON");
    declare(pImageXMacpaint, "image/x-macpaint", ".pntg;.pnt;.mac", "PNTG", "ogle");
    declare(pimageXmacpict, "image/x-macpict", ".pict", "PICT", "text");
    declare(pimageXpbm, "image/x-pbm", ".pbm", "PPGM", "GKON");
    declare(pimageXpgm, "image/x-pgm", ".pgm", "PPGM", "GKON");
    declare(pImageXPict, "image/x-pict", ".mac;.pict;.pic;.pct", "PICT", "????");
    declare(pimageXportablePixmap, "image/x-portable-pixmap", ".ppm", "PPGM", "GKON");
    declare(pImageXQuicktime, "image/x-quicktime", ".qtif;.qti", "qtif", "ogle");
    declare(pImageXRgb, "image/x-rgb", ".rgb;.rgba", ".SGI", "prvw");
    declare(pimageXsgi, "image/x-sgi", ".sgi;.rgb", ".SGI", "ogle");
    declare(pimageXtarga, "image/x-targa", ".targa;.tga", "TPIC", "ogle");
    declare(pimageXxbitmap, "image/x-xbitmap", ".xbm", "XBM ", "GKON");
    declare(pImageXXpm, "image/x-xpm", ".xpm", "XPM ", "GKON");
    declare(pImageXXwd, "image/x-xwd", ".x10;.x11;.xwd", "XWDd", "GKON");
}

QString ImageFileTypes::All()
{
    return QStringLiteral("image/gif;image/ief;image/jp2;image/jpeg;image/pict;image/png;image/tiff;image/x-bmp;"
                          "image/x-fits;image/x-macpaint;image/x-macpict;image/x-pbm;image/x-pgm;image/x-pict;"
                          "image/x-portable-pixmap;image/x-quicktime;image/x-rgb;image/x-sgi;image/x-targa;"
                          "image/x-xbitmap;image/x-xpm;image/x-xwd;");
}
