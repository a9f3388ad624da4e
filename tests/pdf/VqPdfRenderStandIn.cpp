// Stands in for the PDF render program (VqPdfRenderServer) in the tests: it
// speaks the same protocol and answers each rendering of a part of a page in
// mid grey, as the environment variable VQ_STAND_IN_ANSWER says:
//   asked      the image asked for
//   larger     an image of 2000 x 2000 pixels
//   shortRows  rows a byte shorter than the width needs
//   longRows   rows a pixel longer than the format's
#include "pdf/VqPdfRenderServer.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>
#include <vector>

#include <unistd.h>

int main(int argc, char *argv[])
{
    using Server = VqPdfRenderServer;
    const int bytesPerPixel = argc > 2 && std::strcmp(argv[2], "wide") == 0 ? 4 : 3;
    const QByteArray answer = qgetenv("VQ_STAND_IN_ANSWER");
    Server::Reply ready;
    ready.outcome = Server::Outcome::Ready;
    if (!Server::send(ready))
        return 0;
    Server::Message message;
    Server::Request request;
    int pixels = -1;
    while (Server::receive(&message, &request, &pixels)) {
        if (message != Server::Message::Render)
            continue;
        Server::Reply reply;
        reply.outcome = Server::Outcome::Rendered;
        reply.width = answer == "larger" ? 2000 : request.sliceWidth;
        reply.height = answer == "larger" ? 2000 : request.sliceHeight;
        reply.bytesPerLine = reply.width * bytesPerPixel;
        if (answer == "shortRows")
            reply.bytesPerLine -= 1;
        else if (answer == "longRows")
            reply.bytesPerLine += bytesPerPixel;
        const std::vector<char> grey(size_t(reply.bytesPerLine) * size_t(reply.height), char(0x80));
        // A file too small for the answer takes what it holds.
        if (pwrite(pixels, grey.data(), grey.size(), 0) < 0) {
        }
        close(pixels);
        if (!Server::send(reply))
            break;
    }
    return 0;
}
