#pragma once

#include "VantorelleContent.h"
#include "kyt/ScaledEditor.h"

#include <memory>

class VantorelleProcessor;

namespace VantorelleWindowParts
{
/** Owns the editor's content. As the editor's first base it is built before the scaled
    editor that shows the content, and destroyed after it, so the content outlives every
    use the window makes of it. */
struct Holder
{
    explicit Holder (VantorelleProcessor& processor);

    std::unique_ptr<VantorelleContent> content;
};
} // namespace VantorelleWindowParts

/** The plug-in's window: the front of the television set, scaled to the remembered zoom. */
class VantorelleEditor : private VantorelleWindowParts::Holder,
                         public kyt::ScaledEditor
{
public:
    explicit VantorelleEditor (VantorelleProcessor& processor);
    ~VantorelleEditor() override;

    /** The content in design units, for tests and tools that look inside the window. */
    VantorelleContent& getContent() noexcept { return *content; }
};
