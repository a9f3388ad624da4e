#pragma once
#include <QImage>
#include <QString>

/// The frame pictures of the keys at one key size, shared by every key of
/// the palette: left, stretched centre and right pieces, released and
/// pressed. A folder without pictures gives null images that draw nothing.
class VqKeyImageSet final
{
public:
    /// folder is the picture folder under ":/images/virtual.keyboard/" (the
    /// key height as text); keyWidth and keyHeight are in pixels.
    VqKeyImageSet(const QString &folder, int keyWidth, int keyHeight);

    QString folder;
    int keyWidth;
    int keyHeight;
    QImage leftPassive;
    QImage centrePassive;
    QImage rightPassive;
    QImage leftActive;
    QImage centreActive;
    QImage rightActive;
    QString leftPassivePath;
    QString centrePassivePath;
    QString rightPassivePath;
    QString leftActivePath;
    QString centreActivePath;
    QString rightActivePath;

    /// ":/images/virtual.keyboard/" + folder + "/" + name + ".png".
    static QString picturePath(const QString &folder, const QString &name);
};
