/*
 * Keeps the folder path from which a concrete serializer builds its file name.
 */
#include "document/VqTocSerializer.h"

VqTocSerializer::VqTocSerializer(const QString &folderPath)
    : m_folderPath(folderPath)
{
}

VqTocSerializer::~VqTocSerializer() = default;

QString VqTocSerializer::folderPath() const
{
    return m_folderPath;
}
