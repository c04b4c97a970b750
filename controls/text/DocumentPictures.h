#pragma once

/// Lets documents show the pictures that only our own image readers know: metafiles and TIFF; and their charts the
/// default texts of the user's language.
void UseImageReadersForDocuments();
