#pragma once
#include "pdf/PDFRenderer.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>

/// A PDFRenderer for tests: a document of pages of the given sizes in points,
/// each drawn as a solid fill of pageColor() over the part asked for. Records
/// every drawing request; validity can be switched off. Reference counted like
/// every renderer (the last detach() deletes it): watch it with a QPointer.
class VqPdfRendererDouble final : public PDFRenderer
{
public:
    struct RenderCall
    {
        int pageNumber = 0;
        bool cacheAllowed = false;
        QRectF rect; ///< as given: null for the whole page
    };

    /// Pages 1 .. pageSizesPt.size(), valid.
    explicit VqPdfRendererDouble(const QList<QSizeF> &pageSizesPt, QObject *parent = nullptr);
    ~VqPdfRendererDouble() override;

    bool isValid() const override;
    void setValid(bool valid);
    /// An empty size for a page the document lacks.
    QSizeF pointSizeF(int pageNumber) const override;

    static QColor pageColor();
    /// Every drawPage() call, oldest first.
    QList<RenderCall> renderCalls() const;
    /// Emits signalUpdateParent(), as a renderer does when new page images are ready.
    void announceNewPageImages();

protected:
    void drawPage(QPainter *painter, int pageNumber, bool cacheAllowed, const QRectF &rect) override;

private:
    QList<QSizeF> m_pageSizesPt;
    bool m_valid = true;
    QList<RenderCall> m_renderCalls;
};
