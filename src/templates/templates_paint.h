#pragma once
// The Templates page's painter: the list with its search box, buttons, rows,
// scroll bar, empty state and status line, or the editor while it is open.
// Page coordinates; every element takes the page opacity and offset.

#include "render/paint.h"
#include "templates/templates_page.h"

namespace halvane::templates {

void paint_templates(render::PaintContext& ctx, const TemplatesPage& page, float opacity, float dx);
void paint_template_list(render::PaintContext& ctx, const TemplatesPage& page, float opacity,
                         float dx);
void paint_template_editor(render::PaintContext& ctx, const TemplateEditor& editor, float opacity,
                           float dx);

}  // namespace halvane::templates
