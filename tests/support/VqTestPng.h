#pragma once
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QMetaType>
#include <QSize>
#include <QString>

/// PNG files that name a transparent colour (a tRNS chunk), written chunk by
/// chunk in bit depths Qt's own writer never uses, and the comparison of the
/// pictures they decode to.
namespace VqTestPng {
enum class Colour { Grey, Rgb };
/// An opaque picture of size filled with colour, as Qt's writer saves it.
QByteArray filledPng(const QSize &size, const QColor &colour);
/// A small opaque picture in which white, keyedPng()'s transparent colour,
/// fills some pixels and colours one step from white fill others.
QImage keyedSample();
/// picture (opaque; grey taken from its red channel) as a PNG of colour,
/// bitDepth 8 or 16 (an 8-bit value v written as v * 257), naming white transparent.
QByteArray keyedPng(const QImage &picture, Colour colour, int bitDepth);
/// Empty when a and b show the same pixels, transparent ones alike whatever
/// their colour; else the first difference, for a failure message.
QString pixelDifference(const QImage &a, const QImage &b);
} // namespace VqTestPng

Q_DECLARE_METATYPE(VqTestPng::Colour)
