# The resource bundle and the sample CDN are generated from tools/ into the build tree.
add_custom_target(rhymes_content)
