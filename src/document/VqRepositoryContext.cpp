#include "document/VqRepositoryContext.h"

#include "document/VqPageThumbnails.h"

#include <QPixmap>

namespace {
class NoPageThumbnails final : public VqPageThumbnails
{
public:
    VqThumbnailScene *thumbnailScene() override { return nullptr; }
    void loadThumbnails(int) override {}
    void insertThumbnail(int, const std::shared_ptr<VqGraphicsScene> &) override {}
    void deleteThumbnail(int, bool) override {}
    void moveThumbnail(int, int) override {}
    void reloadThumbnail(int) override {}
    void renumberThumbnails(int, int) override {}
    void arrangeThumbnails(int, int) override {}
    void selectThumbnail(int, bool, bool) override {}
};
} // namespace

VqRepositoryContext::~VqRepositoryContext() = default;

void VqRepositoryContext::showCurrentProgress(const QString &message)
{
    current().showProgressMessage(message);
}

std::unique_ptr<VqPageThumbnails> VqRepositoryContext::createPageThumbnails(VqDocument *)
{
    return std::make_unique<NoPageThumbnails>();
}

bool VqRepositoryContext::askYesNo(const QString &, const QString &, const QPixmap &)
{
    return false;
}

VqRepositoryContext::NameClashAnswer VqRepositoryContext::askAboutNameClash(const QString &, const QStringList &,
                                                                            bool)
{
    return {};
}
