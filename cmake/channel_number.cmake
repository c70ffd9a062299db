# A channel number is written into the program's source as it is given, where a leading zero
# would make it octal ("010" is channel 8): only whole numbers in decimal without one are taken.
# The channel table's generator keeps the same rule for the lists of channels that scripts ask it
# for (channel::IsChannelNumber), in the same words.
set(TESSARIN_CHANNEL_NUMBER_PATTERN "^(0|-?[1-9][0-9]*)$")

# tessarin_check_channel_number(<value>)
# Stops the configuration when <value>, one of a list of channels asked for, is not a channel
# number.
function(tessarin_check_channel_number value)
    if(NOT value MATCHES "${TESSARIN_CHANNEL_NUMBER_PATTERN}")
        message(FATAL_ERROR
            "'${value}' is not a channel number (a whole number without leading zeros)")
    endif()
endfunction()
