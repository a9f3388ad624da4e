#pragma once
#include <QString>

/// Receives progress reports from long export steps, such as packing a
/// document into an archive. Implementations decide what the user sees.
class VqProcessingProgressListener
{
public:
    virtual ~VqProcessingProgressListener();
    /// One step begins: label names the kind of item ("Page" for document
    /// pages), index is zero-based and below total.
    virtual void processing(const QString &label, int index, int total) = 0;
};
