#pragma once

// The GIF encoder behind gifBytes, in a module of its own (kelvora_gif,
// built from capture/gif) that is loaded when the first GIF is written.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace kelvora {

class GifLibrary
{
public:
    virtual ~GifLibrary() = default;
    // The GIF file of a picture with a colour table (Format_Indexed8). Empty
    // with `error` set when the encoder refuses it.
    virtual QByteArray encode(const QImage& indexed, QString& error) = 0;
};

// The module's entry point.
inline constexpr char kGifEntry[] = "kelvoraGifLibrary";

} // namespace kelvora
