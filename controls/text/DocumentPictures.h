#pragma once

/// Lets documents show the pictures that only our own image readers know: metafiles and TIFF.
void UseImageReadersForDocuments();
