#pragma once
#include "pdf/PDFRenderer.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

/// A PDFRenderer for tests: a document of pages of the given sizes in points,
/// each drawn as a solid fill of pageColor() over the part asked for. Records
/// every drawing request; validity can be switched off. Reference counted like
/// every renderer (the last releaseReference() deletes it): watch it with a QPointer.
class VqPdfRendererDouble final : public PDFRenderer
{
public:
    struct RenderCall
    {
        int pageNumber = 0;
        bool cacheAllowed = false;
        QRectF rect; ///< as given: null for the whole page
    };

    /// Pages 1 .. pageSizesPt.size(), valid, at 72 dpi: a scene unit is a point.
    explicit VqPdfRendererDouble(const QList<QSizeF> &pageSizesPt, QObject *parent = nullptr);
    ~VqPdfRendererDouble() override;

    bool isValid() const override;
    void setValid(bool valid);
    int pageCount() const override;
    /// (0, 0) for a page the document lacks.
    QSizeF pagePointSize(int pageNumber) const override;
    /// 0: the pages are upright.
    int pageRotation(int pageNumber) const override;
    /// Empty.
    QString title() const override;
    /// Fills the asked part of the page when valid, and records the call.
    void render(QPainter *painter, int pageNumber, bool cacheAllowed, const QRectF &exposedRect) override;

    static QColor pageColor();
    /// Every render() call of the valid renderer, oldest first.
    QList<RenderCall> renderCalls() const;
    /// Emits signalUpdateParent(), as a renderer does when new page images are ready.
    void announceNewPageImages();

private:
    QList<QSizeF> m_pageSizesPt;
    bool m_valid = true;
    QList<RenderCall> m_renderCalls;
};
