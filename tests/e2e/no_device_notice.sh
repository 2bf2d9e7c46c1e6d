# Sourced by the standalone app's end-to-end scripts: finds the app's "No audio device..."
# notice in a screenshot of its window, by its amber in the left half of the title bar
# (JUCE's minimise button, on the right, is amber too).

# notice_box <screenshot.png>: prints "pixels left top right bottom" of the notice's
# amber, "0" when there is none.
notice_box() {
    local width
    width="$(identify -format '%w' "$1")"
    convert "$1" -crop "$((width / 2))x28+0+0" +repage -alpha off \
            -fuzz 10% -fill '#ff00ff' -opaque '#e39a3b' txt:- \
        | awk -F '[,:]' '/#FF00FF/ {
              n++; x = $1 + 0; y = $2 + 0
              if (n == 1 || x < l) l = x; if (n == 1 || x > r) r = x
              if (n == 1 || y < t) t = y; if (n == 1 || y > b) b = y
          }
          END { if (n) print n, l, t, r, b; else print 0 }'
}
