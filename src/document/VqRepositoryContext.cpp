#include "document/VqRepositoryContext.h"

#include "document/VqPageThumbnails.h"

#include <QPixmap>

namespace {
VqRepositoryContext *s_context = nullptr;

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

VqRepositoryContext::~VqRepositoryContext()
{
    unset(this);
}

VqRepositoryContext &VqRepositoryContext::current()
{
    static VqRepositoryContext withoutApplication;
    return s_context ? *s_context : withoutApplication;
}

void VqRepositoryContext::set(VqRepositoryContext *context)
{
    s_context = context;
}

void VqRepositoryContext::unset(const VqRepositoryContext *context)
{
    if (s_context == context)
        s_context = nullptr;
}

bool VqRepositoryContext::isSet()
{
    return s_context != nullptr;
}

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
