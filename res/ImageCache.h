#pragma once

#include <QImage>

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>

// Rendered images by key, each made once on first use. Rendering happens outside the lock, so
// two threads asking for the same new image at once may both render it; the first one stored
// wins and both get equal pictures.
class CImageCache {
public:
    // The image for key, made by render() when it is not cached yet. A null image from render
    // is not kept.
    template <typename Render>
    QImage Get(uint64_t key, Render&& render) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            const auto found = m_images.find(key);
            if (found != m_images.end()) return found->second;
        }
        QImage image = std::forward<Render>(render)();
        if (image.isNull()) return image;
        std::lock_guard<std::mutex> guard(m_lock);
        return m_images.emplace(key, std::move(image)).first->second;
    }

private:
    std::mutex m_lock;
    std::unordered_map<uint64_t, QImage> m_images;
};
